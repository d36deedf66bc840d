// The browser half of the web backend (web_backend.cpp), linked in with --js-library.
// The page (page/index.html) gives Module.canvas and Module.onEnded; everything else is here.
mergeInto(LibraryManager.library, {
  $cloudpopWeb: {
    context: null,
    textures: [],
    events: [],
    kinds: null,
    width: 0,
    height: 0,
    drawn: false,  // a picture was drawn since the display opened
    pictureShown: false,
    framesShown: 0,
    pauseOffered: false,
    // The pause screen: shown after an Escape taken in a level, while the pointer shows, until
    // the pointer hides again (the briefing of the level resumed).
    escapedLevel: false,
    pointerShown: true,
    pauseScreen: false,
    pauseScreenChanged: function() {
      var shown = cloudpopWeb.escapedLevel && cloudpopWeb.pointerShown && !cloudpopWeb.pauseOffered;
      if (shown === cloudpopWeb.pauseScreen) return;
      cloudpopWeb.pauseScreen = shown;
      if (Module.onPauseScreen) Module.onPauseScreen(shown);
    },
    progress: [],
    frame: -1,
    // The display's refreshes, as the browser's animation frames tell them: the last one's time,
    // and the shortest time between two of late (a refresh the browser skipped lasts longer).
    refreshedAt: 0,
    refreshPeriod: 1000 / 60,
    recentPeriods: [],
    // The pacing's wait that ends at a later refresh, {deadline, resume}, or null.
    waiting: null,
    // Windows virtual-key codes of the contract's keys (platform_codes.h), by DOM key code: the
    // only keys the page takes from the browser.
    virtualKey: function(code) {
      var keys = {'Enter': 13, 'NumpadEnter': 13, 'Escape': 27};
      return code in keys ? keys[code] : -1;
    },
    // Game pixels under a pointer event: the canvas is scaled to fit the window, so positions
    // are mapped back, and those in the letterbox bars pulled to the nearest edge.
    gamePoint: function(event) {
      var rect = Module.canvas.getBoundingClientRect();
      var clamp = function(value, size) { return Math.min(Math.max(Math.floor(value), 0), size - 1); };
      return [clamp((event.clientX - rect.left) * cloudpopWeb.width / rect.width, cloudpopWeb.width),
              clamp((event.clientY - rect.top) * cloudpopWeb.height / rect.height, cloudpopWeb.height)];
    },
    push: function(kind, code, x, y) {
      cloudpopWeb.events.push([kind, code || 0, x || 0, y || 0]);
    },
    listen: function() {
      var canvas = Module.canvas;
      var kinds = cloudpopWeb.kinds;
      var buttons = [1, 3, 2];  // DOM's main, auxiliary, secondary: left, middle, right
      var buttonBits = [1, 4, 2];  // the same buttons in a pointer event's buttons
      // Keys reach the game only while the canvas has focus, and only the game's own: every
      // other key (Tab, the browser's keys) is the browser's, and Tab leaves the canvas.
      var onKey = function(event) {
        // Alt+Enter switches between full screen and the page, as on the desktop; the game
        // never sees that Enter.
        if (event.code === 'Enter' && event.altKey) {
          if (event.type === 'keydown' && !event.repeat) Module.toggleFullScreen();
          event.preventDefault();
          return;
        }
        var key = cloudpopWeb.virtualKey(event.code);
        if (key < 0 || event.ctrlKey || event.metaKey || event.altKey) return;
        event.preventDefault();
        if (event.repeat) return;
        cloudpopWeb.push(event.type === 'keydown' ? kinds.keyDown : kinds.keyUp, key);
      };
      canvas.addEventListener('keydown', onKey);
      canvas.addEventListener('keyup', onKey);
      // The page's pause control: a tap of Escape, as a keyboard gives it, in the frames where
      // the game offers it (cloudpop_web_offer_pause).
      Module.pressEscape = function() {
        if (!cloudpopWeb.pauseOffered) return;
        var escape = cloudpopWeb.virtualKey('Escape');
        cloudpopWeb.push(kinds.keyDown, escape);
        cloudpopWeb.push(kinds.keyUp, escape);
      };
      // Pointer events from every kind of pointer (mouse, touch, pen) become the mouse's input:
      // a press moves the crosshair to it and presses the button, a move drags it, a lift
      // releases it. One pointer aims at a time: presses of others while it is down are ignored,
      // and so are their moves and lifts, so that no button stays held whatever the order the
      // fingers lift in.
      var aiming = null;  // the pointer whose press the game holds, or null
      var held = {};      // the game's buttons that pointer holds
      var move = function(event) {
        var point = cloudpopWeb.gamePoint(event);
        cloudpopWeb.push(kinds.motion, 0, point[0], point[1]);
      };
      var press = function(event) {
        var button = buttons[event.button];
        if (button === undefined || held[button]) return;
        held[button] = true;
        move(event);
        cloudpopWeb.push(kinds.buttonDown, button);
      };
      var release = function(button) {
        if (!held[button]) return;
        delete held[button];
        cloudpopWeb.push(kinds.buttonUp, button);
      };
      var releaseAll = function(event) {
        if (event.pointerId !== aiming) return;
        move(event);
        Object.keys(held).forEach(function(button) { release(Number(button)); });
        aiming = null;
      };
      canvas.addEventListener('pointerdown', function(event) {
        // No compatibility mouse events, no focus change or gesture by the browser.
        event.preventDefault();
        if (aiming !== null && event.pointerId !== aiming) return;
        aiming = event.pointerId;
        canvas.focus();
        press(event);
      });
      window.addEventListener('pointermove', function(event) {
        if (aiming === null) {
          // A hovering mouse or pen moves the crosshair; a finger only while it aims.
          if (event.isPrimary && event.pointerType !== 'touch') move(event);
          return;
        }
        if (event.pointerId !== aiming) return;
        // A second button of the aiming mouse changes in a move, not in a press of its own.
        var button = buttons[event.button];
        if (button !== undefined) {
          if (event.buttons & buttonBits[event.button]) {
            press(event);
          } else {
            move(event);
            release(button);
          }
          return;
        }
        move(event);
      });
      // A button let go outside the canvas still ends its press.
      window.addEventListener('pointerup', releaseAll);
      window.addEventListener('pointercancel', releaseAll);
      canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
      // Keys held as the canvas loses focus (to the page's controls, or the window's) are let go:
      // their releases go elsewhere.
      canvas.addEventListener('blur', function() { cloudpopWeb.push(kinds.focusLost); });
      canvas.addEventListener('focus', function() { cloudpopWeb.push(kinds.focusGained); });
    },
    // Resolves at once while the page is shown, else once it is shown again: a hidden page
    // runs nothing at all.
    whenVisible: function() {
      if (!document.hidden) return Promise.resolve();
      return new Promise(function(resolve) {
        var shown = function() {
          if (document.hidden) return;
          document.removeEventListener('visibilitychange', shown);
          resolve();
        };
        document.addEventListener('visibilitychange', shown);
      });
    },
    // Follows the display's refreshes from the display's opening on. At each, the pacing's wait
    // whose deadline falls before the next refresh ends: the frame the game then draws is shown
    // at that next refresh, the first after the frame's time.
    watchRefreshes: function() {
      var PERIODS_KEPT = 8;
      var refreshed = function(time) {
        if (cloudpopWeb.refreshedAt > 0 && time > cloudpopWeb.refreshedAt) {
          var periods = cloudpopWeb.recentPeriods;
          periods.push(time - cloudpopWeb.refreshedAt);
          if (periods.length > PERIODS_KEPT) periods.shift();
          cloudpopWeb.refreshPeriod = Math.min.apply(null, periods);
        }
        cloudpopWeb.refreshedAt = time;
        var wait = cloudpopWeb.waiting;
        if (wait && wait.deadline <= time + cloudpopWeb.refreshPeriod) {
          cloudpopWeb.waiting = null;
          wait.resume();
        }
        requestAnimationFrame(refreshed);
      };
      requestAnimationFrame(refreshed);
    },
    // When the display's next refresh is due: one period after the last, or, where the browser
    // has run late (or stopped the refreshes of a hidden page), the next on their grid from now.
    nextRefresh: function(now) {
      var period = cloudpopWeb.refreshPeriod;
      var due = cloudpopWeb.refreshedAt + period;
      return due > now ? due : due + Math.ceil((now - due) / period) * period;
    },
    // A task of its own with no delay: unlike setTimeout(0), not stretched to 4 ms when nested.
    nextTask: function() {
      return new Promise(function(resolve) {
        var channel = new MessageChannel();
        channel.port1.onmessage = function() { resolve(); };
        channel.port2.postMessage(null);
      });
    }
  },

  cloudpop_web_input_kinds__deps: ['$cloudpopWeb'],
  cloudpop_web_input_kinds: function(keyDown, keyUp, buttonDown, buttonUp, motion, focusLost, focusGained) {
    cloudpopWeb.kinds = {
      keyDown: keyDown, keyUp: keyUp, buttonDown: buttonDown, buttonUp: buttonUp, motion: motion,
      focusLost: focusLost, focusGained: focusGained
    };
  },

  cloudpop_web_open_display__deps: ['$cloudpopWeb'],
  cloudpop_web_open_display: function(title, width, height) {
    var canvas = Module.canvas;
    canvas.width = width;
    canvas.height = height;
    var context = canvas.getContext('2d', {alpha: false});
    if (!context) return 0;
    document.title = UTF8ToString(title);
    cloudpopWeb.context = context;
    cloudpopWeb.width = width;
    cloudpopWeb.height = height;
    cloudpopWeb.listen();
    cloudpopWeb.watchRefreshes();
    if (Module.onDisplayOpen) Module.onDisplayOpen();
    return 1;
  },

  cloudpop_web_create_texture__deps: ['$cloudpopWeb', 'cloudpop_web_update_texture'],
  cloudpop_web_create_texture: function(rgba, width, height, filtered) {
    var surface = document.createElement('canvas');
    surface.width = width;
    surface.height = height;
    var context = surface.getContext('2d');
    if (!context) return -1;
    cloudpopWeb.textures.push({surface: surface, context: context, filtered: filtered !== 0});
    var texture = cloudpopWeb.textures.length - 1;
    _cloudpop_web_update_texture(texture, rgba, width, height);
    return texture;
  },

  cloudpop_web_update_texture__deps: ['$cloudpopWeb'],
  cloudpop_web_update_texture: function(texture, rgba, width, height) {
    var target = cloudpopWeb.textures[texture];
    if (!target) return;
    var pixels = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)),
                               width, height);
    target.context.putImageData(pixels, 0, 0);
  },

  cloudpop_web_draw__deps: ['$cloudpopWeb'],
  cloudpop_web_draw: function(texture, srcX, srcY, width, height, x, y, handleX, handleY, alpha255,
                              rotation, scaleX, scaleY) {
    var source = cloudpopWeb.textures[texture];
    if (!source) return;
    cloudpopWeb.drawn = true;
    var context = cloudpopWeb.context;
    context.globalAlpha = alpha255 / 255;
    context.imageSmoothingEnabled = source.filtered;
    // The handle lands at (x, y); the cell is scaled about it and turned clockwise about it.
    if (rotation === 0) {
      context.drawImage(source.surface, srcX, srcY, width, height, x - handleX * scaleX,
                        y - handleY * scaleY, width * scaleX, height * scaleY);
      return;
    }
    context.setTransform(1, 0, 0, 1, x, y);
    context.rotate(rotation * Math.PI / 180);
    context.drawImage(source.surface, srcX, srcY, width, height, -handleX * scaleX, -handleY * scaleY,
                      width * scaleX, height * scaleY);
    context.setTransform(1, 0, 0, 1, 0, 0);
  },

  cloudpop_web_clear__deps: ['$cloudpopWeb'],
  cloudpop_web_clear: function(r, g, b) {
    var context = cloudpopWeb.context;
    context.globalAlpha = 1;
    context.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
    context.fillRect(0, 0, cloudpopWeb.width, cloudpopWeb.height);
  },

  // Marks in the page's performance timeline, for the start-up figures: the first frame shown,
  // and the first one with a picture on it. The page shows the canvas from that picture on
  // (Module.onFirstPicture), its own notice until then rather than the black frames of the
  // display's refresh test.
  cloudpop_web_presented__deps: ['$cloudpopWeb'],
  cloudpop_web_presented: function() {
    if (cloudpopWeb.framesShown++ === 0) performance.mark('cloudpop-first-frame');
    if (cloudpopWeb.drawn && !cloudpopWeb.pictureShown) {
      cloudpopWeb.pictureShown = true;
      performance.mark('cloudpop-first-picture');
      if (Module.onFirstPicture) Module.onFirstPicture();
    }
  },

  // The pacing's wait. The canvas is shown only at the display's refreshes, so a wait whose
  // deadline falls before the next one ends at once (the frame then drawn is shown at that
  // refresh all the same), and a later one at the refresh before its deadline (watchRefreshes).
  // Timers not tied to the display would end some waits just after a refresh and others just
  // before one, showing no new frame at one refresh and one too many at the next.
  cloudpop_web_yield__deps: ['$cloudpopWeb'],
  cloudpop_web_yield: function(milliseconds) {
    return Asyncify.handleSleep(function(wakeUp) {
      var resume = function() { cloudpopWeb.nextTask().then(cloudpopWeb.whenVisible).then(wakeUp); };
      var now = performance.now();
      var deadline = now + milliseconds;
      if (milliseconds <= 0 || deadline <= cloudpopWeb.nextRefresh(now)) {
        resume();
      } else {
        cloudpopWeb.waiting = {deadline: deadline, resume: resume};
      }
    });
  },

  cloudpop_web_wait_for_frame__deps: ['$cloudpopWeb'],
  cloudpop_web_wait_for_frame: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      // Animation frames stop while the page is hidden, so this waits for it to be shown again.
      requestAnimationFrame(function() { wakeUp(); });
    });
  },

  cloudpop_web_next_event__deps: ['$cloudpopWeb'],
  cloudpop_web_next_event: function(kind, code, x, y) {
    var event = cloudpopWeb.events.shift();
    if (!event) return 0;
    HEAP32[kind >> 2] = event[0];
    HEAP32[code >> 2] = event[1];
    HEAP32[x >> 2] = event[2];
    HEAP32[y >> 2] = event[3];
    return 1;
  },

  // The pads the browser maps to its standard layout, at most `most`, into `controls`: for each,
  // its index, the two sticks' axes, the right trigger and a mask of the buttons the game reads
  // (web_backend.cpp). The Gamepad API is polled: nothing tells of a change.
  cloudpop_web_read_pads: function(controls, most) {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var count = 0;
    var pressed = function(pad, i) { return pad.buttons[i] && pad.buttons[i].pressed; };
    var value = function(pad, i) { return pad.buttons[i] ? pad.buttons[i].value : 0; };
    // The standard layout's buttons: A, B, Back, Start, then the D-pad's up, down, left, right.
    var buttons = [0, 1, 8, 9, 12, 13, 14, 15];
    for (var i = 0; i < pads.length && count < most; ++i) {
      var pad = pads[i];
      if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
      var mask = 0;
      for (var b = 0; b < buttons.length; ++b) if (pressed(pad, buttons[b])) mask |= 1 << b;
      var at = (controls >> 2) + count * 7;
      HEAPF32[at] = pad.index;
      for (var a = 0; a < 4; ++a) HEAPF32[at + 1 + a] = pad.axes[a] || 0;
      HEAPF32[at + 5] = value(pad, 7);
      HEAPF32[at + 6] = mask;
      ++count;
    }
    return count;
  },

  cloudpop_web_pointer_visible__deps: ['$cloudpopWeb'],
  cloudpop_web_pointer_visible: function(visible) {
    Module.canvas.style.cursor = visible ? '' : 'none';
    cloudpopWeb.pointerShown = visible !== 0;
    if (!cloudpopWeb.pointerShown) cloudpopWeb.escapedLevel = false;
    cloudpopWeb.pauseScreenChanged();
  },

  cloudpop_web_offer_pause__deps: ['$cloudpopWeb'],
  cloudpop_web_offer_pause: function(offered) {
    cloudpopWeb.pauseOffered = offered !== 0;
    if (Module.onPauseOffered) Module.onPauseOffered(cloudpopWeb.pauseOffered);
    cloudpopWeb.pauseScreenChanged();
  },

  // The game took an Escape in a level (web_backend.cpp): its pause screen follows.
  cloudpop_web_level_escaped__deps: ['$cloudpopWeb'],
  cloudpop_web_level_escaped: function() {
    cloudpopWeb.escapedLevel = true;
    cloudpopWeb.pauseScreenChanged();
  },

  cloudpop_web_open_url: function(url) {
    // A new tab that cannot reach back into the game's page.
    window.open(UTF8ToString(url), '_blank', 'noopener');
  },

  cloudpop_web_console_line: function(text) {
    console.log(UTF8ToString(text));
  },

  cloudpop_web_ended: function(exitCode, reason) {
    if (Module.onEnded) Module.onEnded(exitCode, UTF8ToString(reason));
  },

  // A recording the page hands in to replay (Module.replay: its name and bytes), written into
  // the program's files under its name, which is copied into `name`: 1, or 0 with none. Set up
  // here too, for the page: Module.recording(), the session's recording so far.
  cloudpop_web_replay_given__deps: ['$FS'],
  cloudpop_web_replay_given: function(name, size) {
    Module.recording = function() {
      _cloudpop_web_flush_recording();
      try {
        return FS.readFile('/session.cloudpop');
      } catch (error) {
        return null;  // nothing recorded (a replay, or a display that never opened)
      }
    };
    var replay = Module.replay;
    if (!replay) return 0;
    // The name as the messages quote it, in the program's working folder.
    var fileName = replay.name.replace(/\//g, '_') || 'recording.cloudpop';
    FS.writeFile(fileName, replay.bytes);
    stringToUTF8(fileName, name, size);
    return 1;
  },

  // Each frame's end (web_backend.cpp): the last frame, and the score and level of each frame
  // where they change, [frame, score, level], kept for the page's tests.
  cloudpop_web_progress__deps: ['$cloudpopWeb'],
  cloudpop_web_progress: function(frame, score, level) {
    var last = cloudpopWeb.progress[cloudpopWeb.progress.length - 1];
    if (!last || last[1] !== score || last[2] !== level) cloudpopWeb.progress.push([frame, score, level]);
    cloudpopWeb.frame = frame;
  }
});
