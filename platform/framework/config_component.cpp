/*
 * Loads named text values and converts them on request. ReadData only queues a request;
 * ModuleUpdate later reads the asset, parses it and reports the outcome as an event. Values are
 * stored as text, so a getter converts on each call and a malformed value shows up there as the
 * default, not as a load failure.
 */
#include "platform/framework/config_component.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fmt/format.h>
#include <vector>

#include "platform/framework/data_table_file.h"
#include "platform/framework/load_events.h"

namespace Framework {

namespace {

// Strips every quote at either end, not just one pair; quotes inside the cell stay.
std::string_view TrimQuotes(std::string_view cell) {
    while (!cell.empty() && cell.front() == '"') cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == '"') cell.remove_suffix(1);
    return cell;
}

// The cast to unsigned char is needed because std::isspace is undefined for negative char values
// other than EOF.
std::string_view TrimSpace(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The size test must come first, since std::equal would read past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

void ConfigComponent::ReadData(std::string_view assetPath, int priority, AnyRef userData) {
    loads_.Add(std::string(assetPath), priority, std::move(userData));
}

void ConfigComponent::ModuleUpdate(float, float) {
    for (const auto& request : loads_.TakeAll()) {
        std::string error;
        std::optional<std::string> text;
        if (!store_) {
            error = fmt::format("No asset store to read config '{}' from.", request.assetPath);
        } else {
            text = store_->ReadText(request.assetPath, error);
        }
        // Parsing is skipped when reading failed, so error holds the message of whichever step
        // went wrong.
        if (text && ParseData(*text, error)) {
            FireLoadSuccess<LoadConfigSuccessEventArgs>(this, request.assetPath, request.requestTime, request.userData);
        } else {
            FireLoadFailure<LoadConfigFailureEventArgs>(this, request.assetPath, std::move(error), request.userData);
        }
    }
}

bool ConfigComponent::ParseData(std::string_view text, std::string& error) {
    // Lines are gathered here first and stored only after the last one has passed, so a failure
    // leaves the stored values untouched.
    std::vector<std::pair<std::string_view, std::string_view>> found;
    for (const TextRow& row : SplitTextRows(text)) {
        std::vector<std::string_view> cells;
        std::size_t start = 0;
        while (true) {
            const std::size_t tab = row.text.find('\t', start);
            // A line of TAB, "Speed", TAB, TAB, "7" gives the cells "", "Speed", "", "7". Empty
            // cells count, so the positions stay fixed.
            cells.push_back(TrimQuotes(row.text.substr(start, tab == std::string_view::npos ? tab : tab - start)));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        // Cells after the fourth are ignored.
        if (cells.size() < 4) {
            error = fmt::format("Config line {}: {} cells, the name and the value need 4.", row.line, cells.size());
            return false;
        }
        const std::string_view name = cells[1];
        // HasConfig sees only stored values, so a name repeated within this text has to be looked
        // for among the gathered lines.
        const bool repeated = std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.first == name; });
        if (name.empty() || HasConfig(name) || repeated) {
            error = fmt::format("Config line {}: can not add config '{}' which may be invalid or duplicate.", row.line,
                                name);
            return false;
        }
        found.emplace_back(name, cells[3]);
    }
    // No add can be refused here: each name was checked to be non-empty, new and unique.
    for (const auto& [name, value] : found) AddConfig(name, value);
    return true;
}

bool ConfigComponent::AddConfig(std::string_view name, std::string_view value) {
    if (name.empty()) return false;
    // try_emplace leaves an existing value as it was; to replace one, remove it first.
    return values_.try_emplace(std::string(name), value).second;
}

bool ConfigComponent::RemoveConfig(std::string_view name) {
    auto it = values_.find(name);
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
}

const std::string* ConfigComponent::Find(std::string_view name) const {
    // The map's transparent comparison looks up a string_view without building a string.
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
}

bool ConfigComponent::GetBool(std::string_view name, bool defaultValue) const {
    const std::string* value = Find(name);
    if (!value) return defaultValue;
    const std::string_view text = TrimSpace(*value);
    if (EqualsNoCase(text, "true")) return true;
    if (EqualsNoCase(text, "false")) return false;
    return defaultValue;
}

int ConfigComponent::GetInt(std::string_view name, int defaultValue) const {
    const std::string* value = Find(name);
    if (!value) return defaultValue;
    std::string_view text = TrimSpace(*value);
    // std::from_chars does not accept a leading plus sign, so "+5" is read as "5".
    if (text.starts_with('+')) text.remove_prefix(1);
    int result = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    // The number must fill the whole text and fit an int: "12px" stops at 'p' and "99999999999" is
    // out of range, so both give the default.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? result : defaultValue;
}

float ConfigComponent::GetFloat(std::string_view name, float defaultValue) const {
    const std::string* value = Find(name);
    if (!value) return defaultValue;
    std::string_view text = TrimSpace(*value);
    if (text.starts_with('+')) text.remove_prefix(1);
    float result = 0.0f;
    // std::from_chars ignores the locale, so "1.5" reads the same on every system.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? result : defaultValue;
}

std::string ConfigComponent::GetString(std::string_view name, std::string_view defaultValue) const {
    const std::string* value = Find(name);
    // Returned as stored; unlike the other getters, this one does not trim spaces.
    return value ? *value : std::string(defaultValue);
}

}  // namespace Framework
