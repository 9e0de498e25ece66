/*
 * Keeps typed settings in memory as a sorted map of ints, floats and texts, backed by one JSON
 * file. The constructor calls Load, which reads that file once; from then on getters, setters and
 * deletes touch only the map. A change raises m_Dirty, and Save writes only while that flag is up,
 * lowering it after the new file has replaced the old. When the file does not parse, Load moves it
 * aside and lets Salvage pick the readable pairs out of its text. The class takes no lock, so
 * threads sharing a store must take turns.
 */
#include "platform/engine/preference_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

#include "platform/engine/json_integer.h"
#include "platform/engine/json_text.h"
#include "platform/engine/log.h"

namespace Engine {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// What the document's dump() takes, checked without copying the text.
bool IsValidUtf8(std::string_view text) { return JsonText::IsValidUtf8(text); }

// The document as Json::dump(2) writes it, and a newline, written into out. Keys
// and texts are valid UTF-8 and floats finite (Set refuses the others).
template <typename Values>
void WriteDocument(std::string& out, const Values& values) {
    out.clear();
    // The framing below would leave a blank line between the braces of an empty object.
    if (values.empty()) {
        out += "{}\n";
        return;
    }
    out += "{\n";
    bool first = true;
    for (const auto& [key, value] : values) {
        // The separator goes before an entry, so the last one gets no trailing comma.
        out += first ? "  " : ",\n  ";
        first = false;
        static_cast<void>(JsonText::AppendString(out, key));
        out += ": ";
        if (const int* i = std::get_if<int>(&value)) JsonText::AppendInteger(out, *i);
        else if (const float* f = std::get_if<float>(&value)) JsonText::AppendDouble(out, *f);
        else static_cast<void>(JsonText::AppendString(out, std::get<std::string>(value)));
    }
    out += "\n}\n";
}

// Writes every byte of `text` to `fd`, retrying short writes and interruptions.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // After 4 of 10 bytes are written, the next round starts at the fifth with 6 left.
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Appends the whole file to out, which Load passes in empty. On false, errno holds the reason and
// out may hold a part of the file.
bool ReadAll(const fs::path& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close() may overwrite errno, which Load puts in its message.
            int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// A rename is durable only once its directory entry is flushed; failure here
// leaves a correct file, so it is only logged.
void SyncDirectory(const fs::path& dir) {
    // A store named by a bare file name has an empty parent path, so the working directory is
    // flushed.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        Log::Warning("Preference store: can not sync directory '{0}': {1}", dir.string(), std::strerror(errno));
    }
    if (fd >= 0) ::close(fd);
}

// "<file>.bad", or "<file>.bad.2", ".bad.3" ...: never an earlier damaged copy.
fs::path AsidePath(const fs::path& file) {
    // With an error_code, a failing check answers false and ends the loop instead of throwing.
    std::error_code ec;
    fs::path aside = file.string() + ".bad";
    for (int n = 2; fs::exists(aside, ec); ++n) aside = file.string() + ".bad." + std::to_string(n);
    return aside;
}

// The end of the JSON text token starting at text[at] == '"' (past its
// closing quote), or npos when it does not close.
std::size_t TextTokenEnd(const std::string& text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        // Steps over the escaped character, so an escaped quote does not close the token: for
        // "a\"b" the quote at index 3 is skipped, the one at 5 closes, and 6 is returned.
        if (text[i] == '\\') ++i;
        else if (text[i] == '"') return i + 1;
        else if (text[i] == '\n') return std::string::npos;
    }
    return std::string::npos;
}

// The "key": value pairs of a damaged document that still read whole: a text,
// an integer in int range or a finite float each.
std::vector<std::pair<std::string, std::variant<int, float, std::string>>> Salvage(const std::string& text) {
    std::vector<std::pair<std::string, std::variant<int, float, std::string>>> out;
    const auto skipSpace = [&](std::size_t i) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
        return i;
    };
    std::size_t at = text.find('"');
    // Each round tries the token at a quote as a key. From {"a": 1, "b": true, "c": 2.5 with its
    // closing brace lost, a = 1 and c = 2.5 are kept; b is passed over because t is no number
    // character.
    while (at != std::string::npos) {
        const std::size_t keyEnd = TextTokenEnd(text, at);
        if (keyEnd == std::string::npos) break;
        std::size_t i = skipSpace(keyEnd);
        if (i >= text.size() || text[i] != ':') {
            // Without a colon this token is no key, so the search goes on behind it.
            at = text.find('"', keyEnd);
            continue;
        }
        i = skipSpace(i + 1);
        std::size_t valueEnd = i;
        if (i < text.size() && text[i] == '"') {
            valueEnd = TextTokenEnd(text, i);
        } else {
            while (valueEnd < text.size() && std::strchr("+-.0123456789eE", text[valueEnd]) != nullptr) ++valueEnd;
            if (valueEnd == i) valueEnd = std::string::npos;
        }
        if (valueEnd == std::string::npos) {
            // For a text that never closes, i is its opening quote: the next round fails on it as
            // a key and ends the loop, keeping the pairs found so far.
            at = text.find('"', i);
            continue;
        }
        // The scan only finds the token's bounds. The parser decodes escapes and turns down loose
        // matches such as 1-2, giving a discarded value instead of throwing.
        const Json key = Json::parse(text.substr(at, keyEnd - at), nullptr, false);
        const Json value = Json::parse(text.substr(i, valueEnd - i), nullptr, false);
        if (key.is_string() && !value.is_discarded() && IsValidUtf8(key.get<std::string>())) {
            if (value.is_string() && IsValidUtf8(value.get<std::string>())) {
                out.emplace_back(key.get<std::string>(), value.get<std::string>());
            } else if (value.is_number_integer()) {
                if (const std::optional<int> n = JsonInteger::From<int>(value)) out.emplace_back(key.get<std::string>(), *n);
            } else if (value.is_number_float()) {
                const double d = value.get<double>();
                // Checked before the cast, because converting a double beyond float's range is
                // undefined; 1e39 is dropped here.
                if (std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max()))
                    out.emplace_back(key.get<std::string>(), static_cast<float>(d));
            }
        }
        // Starting behind the value keeps a text value from being taken for the next key.
        at = text.find('"', valueEnd);
    }
    return out;
}

}  // namespace

fs::path PreferenceStore::DefaultPath(std::string_view appName) {
    // The variable's path is used as it stands, without appName; an empty variable counts as
    // unset.
    if (const char* path = std::getenv(kPathVariable); path && *path) return fs::path(path);
    const std::string file = "preferences.json";
    // XDG asks to ignore a relative XDG_DATA_HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        return fs::path(data) / std::string(appName) / file;
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".local" / "share" / std::string(appName) / file;
    }
    Log::Warning("Preference store: neither XDG_DATA_HOME nor HOME is set; using the working directory.");
    return fs::path(std::string(appName)) / file;
}

// m_Dir is built from m_Path, so m_Path must stay declared before it in the class.
PreferenceStore::PreferenceStore(fs::path file) : m_Path(std::move(file)), m_Dir(m_Path.parent_path()) { Load(); }

void PreferenceStore::Load() {
    std::error_code ec;
    if (!fs::exists(m_Path, ec)) {
        Log::Debug("Preference store: no file at '{0}', starting empty.", m_Path.string());
        return;
    }
    std::string text;
    if (!ReadAll(m_Path, text)) {
        Log::Error("Preference store: can not read '{0}': {1}; starting empty.", m_Path.string(), std::strerror(errno));
        return;
    }

    // Picked before parsing because two outcomes use it: a damaged file is renamed to it, a file
    // with unsupported entries is copied to it.
    const fs::path bad = AsidePath(m_Path);
    Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Ill-formed UTF-8 is a parse error too, so it takes this path, as does valid JSON whose top
    // level is not an object.
    if (doc.is_discarded() || !doc.is_object()) {
        fs::rename(m_Path, bad, ec);
        if (ec) {
            Log::Error("Preference store: '{0}' is damaged and can not be moved aside to '{1}': {2}; starting empty.",
                       m_Path.string(), bad.string(), ec.message());
            return;
        }
        // What can still be read (the account id among it) is kept, so a damaged
        // file does not part the player from the account and its saved game.
        std::size_t recovered = 0;
        // emplace keeps the first value of a repeated key, and its second is true only for an
        // insertion, so repeats are not counted.
        for (auto& [key, value] : Salvage(text)) recovered += m_Values.emplace(std::move(key), std::move(value)).second;
        // The file has left m_Path, so the recovered values live only in memory; the flag makes
        // the next Save write them even if no setter runs.
        m_Dirty = recovered > 0;
        Log::Error("Preference store: '{0}' is damaged; kept as '{1}', {2} settings recovered from it.", m_Path.string(),
                   bad.string(), recovered);
        return;
    }

    bool skipped = false;
    // A stored entry continues the loop. What falls through, such as true, null, a nested object
    // or 3000000000, is reported and left out.
    for (const auto& [key, value] : doc.items()) {
        if (value.is_number_integer()) {
            // Only integers in int range are ours.
            if (const std::optional<int> i = JsonInteger::From<int>(value)) {
                m_Values.emplace(key, *i);
                continue;
            }
        } else if (value.is_number_float()) {
            double d = value.get<double>();
            if (std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max())) {
                m_Values.emplace(key, static_cast<float>(d));
                continue;
            }
        } else if (value.is_string()) {
            m_Values.emplace(key, value.get<std::string>());
            continue;
        }
        Log::Warning("Preference store: key '{0}' holds an unsupported value {1}; skipped.", key, value.dump());
        skipped = true;
    }
    if (skipped) {
        // The next save drops those entries, so the original file is kept beside it.
        fs::copy_file(m_Path, bad, fs::copy_options::none, ec);
        m_Dirty = true;  // the next save drops them: one copy, not one every start
        if (ec) Log::Error("Preference store: can not copy '{0}' aside: {1}", m_Path.string(), ec.message());
    }
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

// No conversion takes place: a 5 in the file loads as an int, so this answers the default for it,
// while 5.0 loads as a float.
float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = m_Values.find(key);
    if (it != m_Values.end()) {
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    }
    return std::string(defaultValue);
}

// The setters end here, except when SetString replaces a text in place. Both ways raise m_Dirty
// only for a real change, which spares Save a needless write.
void PreferenceStore::Set(std::string_view key, Value value) {
    if (!IsValidUtf8(key)) {
        Log::Error("Preference store: a key that is not valid UTF-8 can not be stored.");
        return;
    }
    auto it = m_Values.find(key);
    if (it == m_Values.end()) {
        m_Values.emplace(std::string(key), std::move(value));
    } else if (it->second != value) {
        // Variants of different kinds are unequal, so float 1.0 over int 1 is a change and alters
        // the key's kind.
        it->second = std::move(value);
    } else {
        return;
    }
    m_Dirty = true;
}

void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }

void PreferenceStore::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Error("Preference store: the value of '{0}' is not a finite number; not stored.", key);
        return;
    }
    Set(key, value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (!IsValidUtf8(value)) {
        // The key has not been checked yet, so an invalid one is logged as a question mark.
        Log::Error("Preference store: the text of '{0}' is not valid UTF-8; not stored.", IsValidUtf8(key) ? key : "?");
        return;
    }
    // A text over a text is compared and assigned in place, reusing its storage
    // (stored keys are valid UTF-8 already).
    if (auto it = m_Values.find(key); it != m_Values.end()) {
        if (auto* text = std::get_if<std::string>(&it->second)) {
            if (*text == value) return;
            text->assign(value);
            m_Dirty = true;
            return;
        }
    }
    Set(key, std::string(value));
}

// True for a value of any kind, so a getter for another kind may still answer its default.
bool PreferenceStore::HasKey(std::string_view key) const { return m_Values.find(key) != m_Values.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return;
    m_Values.erase(it);
    m_Dirty = true;
}

// The next Save writes an empty object; the file itself is not deleted.
void PreferenceStore::DeleteAll() {
    if (m_Values.empty()) return;
    m_Values.clear();
    m_Dirty = true;
}

bool PreferenceStore::Save() {
    if (!m_Dirty) return true;
    WriteDocument(m_Text, m_Values);
    const std::string& text = m_Text;

    // Takes the reason first, since close and unlink may change errno. Pass -1 when no descriptor
    // is open and an empty temp when there is no file to remove.
    auto fail = [&](std::string_view step, int fd, const std::string& temp) {
        const char* reason = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        if (!temp.empty()) ::unlink(temp.c_str());
        Log::Error("Preference store: can not save '{0}' ({1}): {2}", m_Path.string(), step, reason);
        return false;
    };

    const fs::path& dir = m_Dir;
    std::error_code ec;
    if (!dir.empty()) {
        fs::create_directories(dir, ec);
        if (ec) {
            Log::Error("Preference store: can not save '{0}' (create directory): {1}", m_Path.string(), ec.message());
            return false;
        }
    }
    // A unique name, so two writers never share a temporary file; mkstemp makes it 0600.
    std::string& temp = m_Temp;
    // The temporary file sits in the store's own folder because rename can not cross file systems.
    // mkstemp overwrites the six X in place, so it needs a writable buffer.
    temp.assign(m_Path.native()).append(".tmp.XXXXXX");
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail("create temporary file", -1, {});
    if (!WriteAll(fd, text)) return fail("write", fd, temp);
    // The data must reach the disk before the rename, or a crash could leave the store's name on
    // an incomplete file.
    if (::fsync(fd) != 0) return fail("fsync", fd, temp);
    // Linux gives up the descriptor even when close fails, so fail must not close it again.
    if (::close(fd) != 0) return fail("close", -1, temp);
    if (::rename(temp.c_str(), m_Path.c_str()) != 0) return fail("rename", -1, temp);
    SyncDirectory(dir);
    // Reached only once the rename worked, so after a failed save the next call tries again.
    m_Dirty = false;
    return true;
}

}  // namespace Engine
