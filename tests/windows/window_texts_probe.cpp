// What a Windows window shows, for the Windows tests to read under Wine: the visible controls of
// the visible top-level window whose title starts with the text given (an installer's title
// names its page after that), one a line as "CLASS<TAB>X,Y WxH<TAB>TEXT<TAB>CHECKED"
// (the place on the screen, the text's first line in UTF-8, "checked" for a ticked box). Wine draws
// controls inside their window's X window, where X tools cannot see them. Exit code 1 when no such
// window shows.
#include <windows.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

std::wstring TextOf(HWND control) {
  const LRESULT length = SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT got =
      SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(got));
  return text.substr(0, text.find_first_of(L"\r\n"));
}

BOOL CALLBACK PrintControl(HWND control, LPARAM out) {
  if (!IsWindowVisible(control)) return TRUE;
  wchar_t class_name[64] = {};
  GetClassNameW(control, class_name, static_cast<int>(std::size(class_name)));
  // A box or radio button ticked; other controls never are.
  const bool checked = lstrcmpiW(class_name, L"Button") == 0 &&
                       SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
  RECT place{};
  GetWindowRect(control, &place);
  const std::string line =
      Utf8(class_name) + "\t" + std::to_string(place.left) + "," + std::to_string(place.top) + " " +
      std::to_string(place.right - place.left) + "x" + std::to_string(place.bottom - place.top) +
      "\t" + Utf8(TextOf(control)) + "\t" + (checked ? "checked" : "") + "\n";
  DWORD written = 0;
  WriteFile(reinterpret_cast<HANDLE>(out), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
  return TRUE;
}

struct Search {
  std::wstring title_start;
  HWND found = nullptr;
};

BOOL CALLBACK TakeIfTitled(HWND window, LPARAM search_address) {
  auto& search = *reinterpret_cast<Search*>(search_address);
  const std::wstring title = TextOf(window);
  if (!IsWindowVisible(window) || title.rfind(search.title_start, 0) != 0) return TRUE;
  search.found = window;
  return FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  Search search{argv[1]};
  EnumWindows(TakeIfTitled, reinterpret_cast<LPARAM>(&search));
  const HWND window = search.found;
  if (window == nullptr) return 1;
  EnumChildWindows(window, PrintControl, reinterpret_cast<LPARAM>(GetStdHandle(STD_OUTPUT_HANDLE)));
  return 0;
}
