// Files under a folder whose name has Cyrillic and accented letters and a
// space (a Russian or French player's Downloads): written, read, found and
// named back as UTF-8; the environment read as UTF-8; UTF-16 both ways.
#include "common/unicode_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/data_folder.h"
#include "common/file_bytes.h"
#include "common/utf16_text.h"

namespace {

namespace fs = std::filesystem;

// "Мои игры, Jeux vidéo" in UTF-8.
const std::string kFolderName = "\xD0\x9C\xD0\xBE\xD0\xB8 \xD0\xB8\xD0\xB3\xD1\x80\xD1\x8B, Jeux vid\xC3\xA9o";

// A fresh folder of that name in the temporary folder, removed afterwards.
class UnicodeFolder : public ::testing::Test {
protected:
    // Each test gets its own folder, because the test's name is part of the path. A folder left by
    // an earlier run has to go first: create_directories returns false when the folder already
    // exists, and the ASSERT would then fail.
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = common::Utf8FromPath(fs::temp_directory_path()) + "/common-" + test->name() + "-" + kFolderName;
        fs::remove_all(common::PathFromUtf8(root_));
        ASSERT_TRUE(fs::create_directories(common::PathFromUtf8(root_)));
    }
    // The error_code overload keeps a failed removal from throwing, so cleaning up cannot fail a
    // test that passed.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(common::PathFromUtf8(root_), ignored);
    }
    // UTF-8 with no slash at the end; the tests append "/name" to it.
    std::string root_;
};

// Changes the environment of the whole test process, and nothing restores it afterwards. Windows
// takes one wide "name=value" string, so the UTF-8 goes through UTF-16 first; copying unit by unit
// into a wstring works because wchar_t is 16 bits there.
void SetEnvironment(const char* name, const std::string& value) {
#if defined(_WIN32)
    const std::u16string wide = common::Utf16FromUtf8(std::string(name) + "=" + value);
    _wputenv(std::wstring(wide.begin(), wide.end()).c_str());
#else
    // The last argument overwrites a value the user's session may already have set.
    setenv(name, value.c_str(), 1);
#endif
}

TEST_F(UnicodeFolder, FilesAreWrittenReadAndListedByTheirUtf8Names) {
    const std::string file =
        root_ + "/\xD1\x83\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB5\xD0\xBD\xD1\x8C 1.tl";  // "уровень 1.tl"
    // The 0 would end a C string early and 255 cannot occur in UTF-8, so both reads below must
    // return raw bytes by length.
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 0, 255};
    ASSERT_TRUE(common::WriteFileBytes(file, bytes));
    EXPECT_EQ(common::ReadFileBytes(file), bytes);
    // The length is given because the literal holds a zero byte, at which the plain constructor
    // would stop.
    EXPECT_EQ(common::ReadFileText(file), std::string("\x01\x02\x03\x00\xFF", 5));
    // The disk holds that one file, by that name.
    std::vector<std::string> names;
    // Listing the folder shows the name the disk really holds. A name mangled alike on writing and
    // reading would pass the checks above and fail here.
    for (const auto& entry : fs::directory_iterator(common::PathFromUtf8(root_)))
        names.push_back(common::Utf8FromPath(entry.path().filename()));
    EXPECT_EQ(names, std::vector<std::string>{file.substr(root_.size() + 1)});
    // Append mode must keep the five bytes already there, so the size checked below is six.
    std::FILE* appended = common::OpenFile(file, "ab");
    ASSERT_NE(appended, nullptr);
    EXPECT_EQ(std::fputc(7, appended), 7);
    std::fclose(appended);
    EXPECT_EQ(common::ReadFileBytes(file)->size(), bytes.size() + 1);
    EXPECT_FALSE(common::ReadFileBytes(root_ + "/missing"));
    // Opening for writing creates a file but not its parent folder, so the result is null.
    EXPECT_EQ(common::OpenFile(root_ + "/no folder/file", "wb"), nullptr);
}

TEST_F(UnicodeFolder, TheUserConfigFileIsFoundInAFolderNamedInTheEnvironment) {
    const std::string userFolder = root_ + "/config";
    fs::create_directories(common::PathFromUtf8(userFolder + "/krellshot"));
    const std::string user = userFolder + "/krellshot/config.ini";
    ASSERT_TRUE(common::WriteFileBytes(user, {'[', ']'}));
#if defined(_WIN32)
    SetEnvironment("APPDATA", userFolder);
    // The data folder itself is never created; only its path matters here.
    const common::DataFolder data{root_ + "/game", common::DataFolderKind::BesideProgram};
#else
    SetEnvironment("XDG_CONFIG_HOME", userFolder);
    const common::DataFolder data{root_ + "/share/games/krellshot", common::DataFolderKind::Installed};
#endif
    EXPECT_EQ(common::EnvironmentValue(
#if defined(_WIN32)
                  "APPDATA"
#else
                  "XDG_CONFIG_HOME"
#endif
                  ),
              userFolder);
    // The user's file wins while it exists. Once it is removed, the answer is the path in the data
    // folder, although no such file exists there either.
    EXPECT_EQ(common::FindConfigFile(data, "krellshot", "config.ini"), user);
    fs::remove(common::PathFromUtf8(user));
    EXPECT_EQ(common::FindConfigFile(data, "krellshot", "config.ini"), data.path + "/config.ini");
}

TEST(UnicodePath, PathsGoToThePlatformAndBackUnchanged) {
    // The last text starts with a character beyond the basic plane, which takes a surrogate pair
    // where paths are UTF-16.
    for (const std::string& text : {kFolderName, std::string("plain/ascii"), std::string("\xF0\x9F\x8E\xAE game")}) {
        EXPECT_EQ(common::Utf8FromPath(common::PathFromUtf8(text)), text);
    }
#if defined(_WIN32)
    // The two UTF-8 bytes of é become one wide unit here; on other platforms the path keeps the
    // bytes as they are.
    EXPECT_EQ(common::PathFromUtf8("\xC3\xA9").wstring(), std::wstring(L"\u00E9"));
    EXPECT_EQ(common::ShownPath("r_noball/Models\\tumbrix.md3"), "r_noball\\Models\\tumbrix.md3");
#else
    EXPECT_EQ(common::PathFromUtf8("\xC3\xA9").native(), "\xC3\xA9");
    EXPECT_EQ(common::ShownPath("r_noball/Models/tumbrix.md3"), "r_noball/Models/tumbrix.md3");
#endif
    EXPECT_EQ(common::EnvironmentValue("COMMON_TEST_SURELY_UNSET_VARIABLE"), std::nullopt);
}

TEST(Utf16Text, BothWaysAndAsNotepadSavesIt) {
    struct Case {
        const char* what;
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {"ASCII", u"Shadows=0", "Shadows=0"},
        {"Cyrillic and accents", u"\u041C\u043E\u0438 vid\u00E9o", "\xD0\x9C\xD0\xBE\xD0\xB8 vid\xC3\xA9o"},
        {"beyond the basic plane", u"\U0001F3AE", "\xF0\x9F\x8E\xAE"},
        {"empty", u"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::Utf8FromUtf16(c.utf16), c.utf8) << c.what;
        EXPECT_EQ(common::Utf16FromUtf8(c.utf8), c.utf16) << c.what;
    }
    // These go one way only, since a replacement character cannot give back the bytes it stands
    // for. Each byte that cannot belong to a character yields its own U+FFFD, so the two-byte
    // overlong slash gives two, while a sequence cut at the end gives one.
    struct Broken {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    } broken[] = {
        {"a lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"a cut sequence", "a\xD0", u"a\uFFFD"},
        {"an overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    };
    for (const Broken& b : broken) EXPECT_EQ(common::Utf16FromUtf8(b.utf8), b.utf16) << b.what;
    // A high surrogate with no low one after it becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(common::Utf8FromUtf16(u"a\xD800z"), "a\xEF\xBF\xBDz");

    // The mark at the start picks the decoding and is dropped from the text. In little-endian
    // order 1C 04 is U+041C, and in big-endian order 04 1C is the same letter. Explicit lengths
    // keep the zero bytes; five bytes leave half a unit, which becomes U+FFFD.
    struct File {
        const char* what;
        std::string bytes;
        std::string text;
    } files[] = {
        {"UTF-8 without a mark", "[Main]\r\n", "[Main]\r\n"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF[Main]", "[Main]"},
        {"UTF-16 LE", std::string("\xFF\xFE[\0\x1C\x04", 6), "[\xD0\x9C"},
        {"UTF-16 BE", std::string("\xFE\xFF\0[\x04\x1C", 6), "[\xD0\x9C"},
        {"UTF-16 LE cut in a character", std::string("\xFF\xFE[\0\x1C", 5), "[\xEF\xBF\xBD"},
        {"a mark alone", "\xFF\xFE", ""},
        {"legacy bytes stay", "caf\xE9", "caf\xE9"},
    };
    for (const File& f : files) EXPECT_EQ(common::TextFileAsUtf8(f.bytes), f.text) << f.what;
}

}  // namespace
