# The screens a trace shows, one line per visit: SCREEN FIRST-FRAME SCORE LEVEL, the score and
# level as that first frame shows them. SCREEN is splash, title, pause, complete (the menu's three
# pictures), briefing-N (the briefing of level N: the digit of "level_N", centred on 360, lands at
# x 410) or level. The console, end and stopped records follow as they are.
/^draw / {
  image = $2
  if (image == "images/logo.png") screen = "splash"
  else if (image == "images/menu.jpg") screen = "title"
  else if (image == "images/menupause.jpg") screen = "pause"
  else if (image == "images/menucomp.jpg") screen = "complete"
  else if (image == "images/clouds2.jpg") screen = "level"
  else if (image == "images/font.png" && $3 == 410 && $4 == 184 && screen == "") briefing = $5 - 15
  next
}
/^frame / {
  label = screen == "" ? "briefing-" briefing : screen
  if (label != last) print label, $2, $6, $8
  last = label; screen = ""; briefing = ""
  next
}
/^(console|end|stopped)/ { print }
