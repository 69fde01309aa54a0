// message_box_text CAPTION: the Windows tests' eyes on a message box. Prints,
// in UTF-8, the texts of every shown dialog window titled CAPTION (the
// system's message box) and its buttons with their state:
//   box: CAPTION
//   text: the message
//   button: OK released        (or "pushed" while a key or the mouse holds it)
// Exit code 0 when such a box is shown, 1 when none is, 2 for a wrong call.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "common/utf16_text.h"

namespace {

std::wstring g_caption;
std::string g_report;
int g_boxes = 0;

std::string Utf8(const std::wstring& text) { return common::Utf8FromUtf16(std::u16string(text.begin(), text.end())); }

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

BOOL CALLBACK OnChild(HWND child, LPARAM) {
    const std::wstring kind = ClassOf(child);
    const std::wstring text = TextOf(child);
    if (_wcsicmp(kind.c_str(), L"Button") == 0) {
        const bool pushed = (SendMessageW(child, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
        g_report += "button: " + Utf8(text) + (pushed ? " pushed\n" : " released\n");
    } else if (!text.empty()) {
        g_report += "text: " + Utf8(text) + "\n";
    }
    return TRUE;
}

BOOL CALLBACK OnWindow(HWND window, LPARAM) {
    if (!IsWindowVisible(window) || ClassOf(window) != L"#32770" || TextOf(window) != g_caption) return TRUE;
    ++g_boxes;
    g_report += "box: " + Utf8(g_caption) + "\n";
    EnumChildWindows(window, OnChild, 0);
    return TRUE;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 2) {
        std::fputs("usage: message_box_text CAPTION\n", stderr);
        return 2;
    }
    g_caption = arguments[1];
    LocalFree(arguments);
    EnumWindows(OnWindow, 0);
    std::fwrite(g_report.data(), 1, g_report.size(), stdout);
    return g_boxes > 0 ? 0 : 1;
}
