/*
 * Checks a key-value store of ints, floats and strings that is kept as one JSON file. Constructing
 * a PreferenceStore loads the file, the setters change values in memory, and nothing reaches the
 * disk until Save, so tests open a second store on the same path to see what was really written.
 * The fixture gives a test a directory of its own and empties the process-wide log, in which load
 * and save failures are looked up. Much of the rest concerns failure: damaged files, blocked saves
 * and values that JSON can not hold.
 */
#include "platform/engine/preference_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/engine/log.h"

namespace fs = std::filesystem;
using Engine::PreferenceStore;

namespace {

// Binary mode keeps the bytes as they are, for exact comparison. A file that can not be opened
// reads as empty text.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content. The parent directory has to exist, since opening a stream does not
// create it.
void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Looks for the part in error lines only, so a warning with the same words does not count.
bool LoggedError(std::string_view part) {
    for (const auto& line : Engine::Log::Memory()) {
        if (line.level == Engine::LogLevel::Error && line.text.find(part) != std::string::npos) return true;
    }
    return false;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvel_prefs_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        // "nested" is not created here, so a first Save has to make the directory itself.
        file = dir / "nested" / "preferences.json";
        // The log outlives a single test; lines left by an earlier one could satisfy LoggedError.
        Engine::Log::Memory().clear();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> EntriesOf(const fs::path& d) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(d)) names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
    fs::path file;
};

TEST_F(PreferenceStoreTest, EveryKindSurvivesSaveAndReload) {
    const std::string awkwardKey = "../../etc/passwd \"quoted\"\n";
    {
        // This scope ends the first store before the second one loads, so the values below can
        // only come from the file.
        PreferenceStore store(file);
        EXPECT_FALSE(store.HasKey("Setting.MusicMuted"));
        EXPECT_EQ(store.GetInt("GameVersion", -1), -1);
        store.SetInt("Setting.MusicMuted", 1);
        store.SetInt("Min", std::numeric_limits<int>::min());
        store.SetInt("Max", std::numeric_limits<int>::max());
        store.SetFloat("Setting.MusicVolume", 0.3f);
        // The smallest normal float, negated: the text in the file needs enough digits to give
        // back the same bits.
        store.SetFloat("Tiny", -1.17549435e-38f);
        store.SetFloat("Whole", 3.0f);
        store.SetString("Setting.Language", "ChineseSimplified");
        store.SetString("Empty", "");
        store.SetString(awkwardKey, "ünïcødé 漢字 \"q\" \\ \t");
        store.SetInt("Deleted", 5);
        store.DeleteKey("Deleted");
        ASSERT_TRUE(store.Save());
    }
    // The key never becomes a file name: the directory holds the store alone.
    EXPECT_EQ(EntriesOf(file.parent_path()), std::vector<std::string>{"preferences.json"});

    PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("Setting.MusicMuted"), 1);
    EXPECT_EQ(store.GetInt("Min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store.GetInt("Max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store.GetFloat("Setting.MusicVolume"), 0.3f);
    EXPECT_EQ(store.GetFloat("Tiny"), -1.17549435e-38f);
    EXPECT_EQ(store.GetFloat("Whole"), 3.0f);
    EXPECT_EQ(store.GetString("Setting.Language"), "ChineseSimplified");
    EXPECT_TRUE(store.HasKey("Empty"));
    // A stored empty string is a value, not a missing key, so the default is not used.
    EXPECT_EQ(store.GetString("Empty", "default"), "");
    EXPECT_EQ(store.GetString(awkwardKey), "ünïcødé 漢字 \"q\" \\ \t");
    EXPECT_FALSE(store.HasKey("Deleted"));

    // Another kind, or no key, answers the caller's default.
    EXPECT_EQ(store.GetInt("Whole", 7), 7);
    EXPECT_EQ(store.GetFloat("Setting.MusicMuted", 0.5f), 0.5f);
    EXPECT_EQ(store.GetString("Setting.MusicMuted", "none"), "none");
    EXPECT_EQ(store.GetInt("Missing", 42), 42);

    store.DeleteAll();
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(PreferenceStore(file).HasKey("Setting.Language"));
}

TEST_F(PreferenceStoreTest, TheFileHoldsTheDocumentsIndentedJsonText) {
    PreferenceStore store(file);
    store.SetString("text", "q\" \\ \x01\n \xC3\xBC \xE6\xBC\xA2");
    store.SetString("text", "shorter");  // over a text, in place
    store.SetString("b", "a text long enough to need the heap, then replaced by a longer one");
    store.SetString("b", "a text long enough to need the heap, then replaced by a longer one, like this");
    store.SetFloat("f", 0.1f);
    store.SetFloat("whole", 3.0f);
    store.SetInt("i", -7);
    ASSERT_TRUE(store.Save());
    // nlohmann sorts the keys of an object, so the order of the setter calls does not show in the
    // text. It holds floats as doubles, so 0.1f is written as 0.10000000149011612, not 0.1.
    const nlohmann::json expected = {
        {"text", "shorter"},
        {"b", "a text long enough to need the heap, then replaced by a longer one, like this"},
        {"f", 0.1f},
        {"whole", 3.0f},
        {"i", -7},
    };
    EXPECT_EQ(ReadFile(file), expected.dump(2) + "\n");

    // The same text again changes nothing: the file is not rewritten.
    const fs::path link = dir / "same-link";
    fs::create_hard_link(file, link);
    store.SetString("text", "shorter");
    ASSERT_TRUE(store.Save());
    // Had Save renamed a new file into place, the path would lead to another inode than the link.
    EXPECT_TRUE(fs::equivalent(link, file));

    store.DeleteAll();
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(file), "{}\n");
}

TEST_F(PreferenceStoreTest, SaveReplacesTheFileAtomically) {
    PreferenceStore store(file);
    store.SetString("k", "old");
    ASSERT_TRUE(store.Save());
    const std::string oldText = ReadFile(file);

    // A hard link keeps the old inode: an in-place rewrite would change it too.
    const fs::path link = dir / "old-link";
    fs::create_hard_link(file, link);
    store.SetString("k", "new");
    ASSERT_TRUE(store.Save());

    // The link still shows the old text, so the new one went into a separate file that then took
    // over the name.
    EXPECT_EQ(ReadFile(link), oldText);
    EXPECT_EQ(PreferenceStore(file).GetString("k"), "new");
    // The temporary file is gone after a successful save.
    EXPECT_EQ(EntriesOf(file.parent_path()), std::vector<std::string>{"preferences.json"});
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Read and write for the owner, nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // settings are the user's own
}

// Each damaged file goes aside under a name of its own (never over an earlier
// copy), the error names both files, and what still reads whole is kept.
TEST_F(PreferenceStoreTest, ADamagedFileIsKeptAsideUnderANewNameAndWhatStillReadsIsRecovered) {
    struct Case {
        // A std::string and not a C string, because one case consists of NUL bytes and needs its
        // length given.
        std::string text;
        std::string accountId;  // recovered, or empty
    };
    const Case cases[] = {
        {"{\"Desktop.ChannelAccountId\": \"a1\\\"b2\", \"Volume\": 0.5, \"Count\": 7, \"Huge\": 5000000000, \"Cut\": \"sho",
         "a1\"b2"},  // cut short
        {"", ""},
        {"[1, 2, 3]", ""},
        {"\"just text\"", ""},
        {"{\"Desktop.ChannelAccountId\": \"\xff\xfe\"}", ""},  // not UTF-8
        {std::string("\0\0\0\0", 4), ""},
    };
    fs::create_directories(file.parent_path());
    std::vector<std::string> asides;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        WriteFile(file, c.text);
        Engine::Log::Memory().clear();
        // The first copy is ".bad"; later ones count from 2, so the six cases end with ".bad.6".
        const std::string aside = file.string() + (asides.empty() ? ".bad" : ".bad." + std::to_string(asides.size() + 1));

        // Loading happens in the constructor, and so do the move aside and the error.
        PreferenceStore store(file);
        EXPECT_TRUE(LoggedError("damaged"));
        EXPECT_TRUE(LoggedError(file.string()));
        EXPECT_TRUE(LoggedError(aside));
        EXPECT_EQ(ReadFile(aside), c.text);
        // The damaged file was moved, not copied: the path stays free until the next Save.
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(store.GetString("Desktop.ChannelAccountId"), c.accountId);
        if (!c.accountId.empty()) {
            EXPECT_FLOAT_EQ(store.GetFloat("Volume"), 0.5f);
            EXPECT_EQ(store.GetInt("Count"), 7);
            // 5000000000 is above the largest int, 2147483647, so it is left out instead of being
            // cut to fit.
            EXPECT_FALSE(store.HasKey("Huge"));
            // The text ends inside this value, so there is no whole string to recover.
            EXPECT_FALSE(store.HasKey("Cut"));
        }
        asides.push_back(aside);

        store.SetInt("fresh", 1);
        ASSERT_TRUE(store.Save());
        const PreferenceStore again(file);
        EXPECT_EQ(again.GetInt("fresh"), 1);
        // What was recovered is written along with the new value, so it survives in the fresh
        // file.
        EXPECT_EQ(again.GetString("Desktop.ChannelAccountId"), c.accountId);
        fs::remove(file);
    }
    // The earlier copies are untouched.
    for (std::size_t i = 0; i < asides.size(); ++i) EXPECT_EQ(ReadFile(asides[i]), cases[i].text) << asides[i];
}

TEST_F(PreferenceStoreTest, UnsupportedEntriesAreSkippedAndTheOriginalKept) {
    fs::create_directories(file.parent_path());
    // Well-formed JSON, but apart from "good" the entries have no place in the store: wrong kinds,
    // an integer beyond int and 1e300 beyond float.
    const std::string text = R"({"good": 3, "flag": true, "list": [1], "huge": 5000000000, "none": null, "f": 1e300})";
    WriteFile(file, text);

    PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("good"), 3);
    for (const char* key : {"flag", "list", "huge", "none", "f"}) EXPECT_FALSE(store.HasKey(key)) << key;
    // The store no longer holds the skipped entries, so this copy is what preserves them.
    EXPECT_EQ(ReadFile(file.string() + ".bad"), text);
}

TEST_F(PreferenceStoreTest, FailedSaveIsReportedAndLeavesNoTemporaryFile) {
    // Parent "directory" is a regular file: even root can not create the store there.
    WriteFile(dir / "plain", "x");
    PreferenceStore blocked(dir / "plain" / "preferences.json");
    blocked.SetInt("k", 1);
    EXPECT_FALSE(blocked.Save());
    EXPECT_TRUE(LoggedError("can not save"));

    // The store's path is a directory: the rename fails after the write.
    Engine::Log::Memory().clear();
    // create_directories on the full path makes a directory where the file should go, and a file
    // can not be renamed over it.
    fs::create_directories(file);
    PreferenceStore store(file);
    store.SetInt("k", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(LoggedError("rename"));
    // The single entry is that directory; the temporary file was removed after the failed rename.
    EXPECT_EQ(EntriesOf(file.parent_path()), std::vector<std::string>{"preferences.json"});
    EXPECT_EQ(store.GetInt("k"), 1);  // the values stay for a later try
    // Works because the directory is empty. With the way clear, the same store saves without its
    // values being set again.
    fs::remove(file);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(file).GetInt("k"), 1);
}

TEST_F(PreferenceStoreTest, ValuesTheDocumentCanNotHoldAreRefused) {
    PreferenceStore store(file);
    // JSON has no notation for NaN or infinity.
    store.SetFloat("nan", std::nanf(""));
    store.SetFloat("inf", std::numeric_limits<float>::infinity());
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is not a continuation byte.
    store.SetString("bad text", "\xc3\x28");
    // Keys are checked like texts: 0xFF never occurs in UTF-8.
    store.SetInt("bad key \xff", 1);
    EXPECT_FALSE(store.HasKey("nan"));
    EXPECT_FALSE(store.HasKey("inf"));
    EXPECT_FALSE(store.HasKey("bad text"));
    EXPECT_FALSE(store.HasKey("bad key \xff"));
    EXPECT_TRUE(LoggedError("UTF-8"));
    // A refused value leaves nothing behind that would block a later save.
    store.SetInt("ok", 1);
    EXPECT_TRUE(store.Save());
}

TEST_F(PreferenceStoreTest, DefaultPathFollowsTheEnvironment) {
    // Copies the value, since the pointer from getenv may not outlast the setenv calls below.
    // nullopt keeps an unset variable apart from an empty one.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) ::setenv(name, v->c_str(), 1); else ::unsetenv(name);
    };
    const auto override = saved(PreferenceStore::kPathVariable), xdg = saved("XDG_DATA_HOME"), home = saved("HOME");

    ::unsetenv(PreferenceStore::kPathVariable);
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(PreferenceStore::DefaultPath("orvel"), fs::path("/data/xdg/orvel/preferences.json"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME is passed over as if it were unset, and the path under HOME is
    // used.
    EXPECT_EQ(PreferenceStore::DefaultPath("orvel"), fs::path("/home/player/.local/share/orvel/preferences.json"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PreferenceStore::DefaultPath("orvel"), fs::path("/home/player/.local/share/orvel/preferences.json"));
    ::setenv(PreferenceStore::kPathVariable, "/tmp/test-prefs.json", 1);
    // The store's own variable comes before the others and is taken whole: no application name is
    // added.
    EXPECT_EQ(PreferenceStore::DefaultPath("orvel"), fs::path("/tmp/test-prefs.json"));

    // The environment belongs to the whole process, so later tests would see the changes. The
    // checks above use EXPECT, which does not leave the test early, so these lines are reached
    // even after a failure.
    restore(PreferenceStore::kPathVariable, override);
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

}  // namespace
