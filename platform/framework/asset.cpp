/*
 * Turns raw asset contents into typed values and serves the small lookups on loaded assets. The
 * parsers work on text or bytes already in memory; the path they receive only feeds names and
 * error messages. On failure each returns nothing and fills error; on success error keeps whatever
 * it held before. JSON kinds go through ParseJson first, while PNG and WAV headers are read at
 * fixed offsets by the byte-order helpers, which rely on their callers for bounds checks. Template
 * instantiation is the part that works on live scene objects instead of data.
 */
#include "platform/framework/asset.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/engine/world.h"
#include "platform/framework/asset_store.h"

namespace Framework {

// The switch has no default, so a compiler with enum warnings on can point out a kind added
// without a name. The last return catches values outside the enum.
std::string_view AssetTypeName(AssetType type) {
    switch (type) {
        case AssetType::Text: return "text";
        case AssetType::Bytes: return "bytes";
        case AssetType::Template: return "template";
        case AssetType::Sprite: return "sprite";
        case AssetType::SpriteCollection: return "sprite collection";
        case AssetType::AudioClip: return "audio clip";
        case AssetType::Scene: return "scene";
        case AssetType::SkeletalData: return "skeletal data";
    }
    return "unknown";
}

// Drops the folders first, so a dot in a folder name does no harm, then cuts at the first dot, not
// the last: "UI/icon.big.png" gives "icon".
std::string Asset::Name() const {
    std::string_view name = path_;
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (const auto dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

Engine::SceneObject* TemplateAsset::Instantiate(Engine::SceneObject* parent) const {
    Engine::SceneObject* root = root_.Get();
    if (!root) return nullptr;
    // Copied beside the template, under its inactive holder, so that nothing
    // in the copy starts before it is moved and switched off.
    Engine::SceneObject& copy = root->GetWorld().Clone(*root, root->Parent());
    // Must come before the move: the copy has the template's own active flag, so under an active
    // parent it would become active at once and its behaviours would be enabled.
    copy.SetActive(false);
    copy.SetParent(parent, false);
    return &copy;
}

// Linear search; with duplicate names the first in catalogue order wins. The pointer refers into
// this collection and is valid only while the collection lives.
const Sprite* SpriteCollection::GetSprite(std::string_view name) const {
    for (const Sprite& s : sprites_)
        if (s.Name == name) return &s;
    return nullptr;
}

const SkeletalData::Animation* SkeletalData::FindAnimation(std::string_view name) const {
    for (const Animation& a : animations_)
        if (a.Name == name) return &a;
    return nullptr;
}

namespace AssetReader {

namespace {

// Exceptions are turned off in the parse call, so malformed text comes back as a discarded value.
// Valid JSON whose top level is an array or a plain value is refused too, which lets callers use
// find on the result directly.
std::optional<nlohmann::json> ParseJson(std::string_view path, std::string_view text, std::string& error) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = fmt::format("Asset '{0}' is not a JSON object.", path);
        return std::nullopt;
    }
    return doc;
}

// Needs at + 4 <= b.size(). Bytes are widened to unsigned before shifting, since a byte of 0x80 or
// more shifted by 24 as a signed int would reach the sign bit. The bytes 00 00 01 00 give 256.
std::uint32_t ReadBigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

std::uint32_t ReadLittleEndian32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) | (std::uint32_t{b[at + 3]} << 24);
}

// Same cutting rule as Asset::Name, so a single-file sprite is named like the asset made from the
// same path.
std::string FileName(std::string_view path) {
    if (const auto slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
    if (const auto dot = path.find('.'); dot != std::string_view::npos) path = path.substr(0, dot);
    return std::string(path);
}

}  // namespace

// All or nothing: one bad entry rejects the whole catalogue. An empty sprite list is valid, and
// duplicate names are kept.
std::optional<std::vector<Sprite>> ParseSpriteCollection(std::string_view path, std::string_view text, std::string& error) {
    const std::optional<nlohmann::json> doc = ParseJson(path, text, error);
    if (!doc) return std::nullopt;
    const auto sprites = doc->find("sprites");
    if (sprites == doc->end() || !sprites->is_array()) {
        error = fmt::format("Sprite collection '{0}' has no sprite list.", path);
        return std::nullopt;
    }
    std::vector<Sprite> out;
    for (const nlohmann::json& entry : *sprites) {
        const auto name = entry.find("name");
        // On an entry that is not an object, find just returns end(), so looking up the name
        // before this test does not throw.
        if (!entry.is_object() || name == entry.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
            error = fmt::format("Sprite collection '{0}' has a sprite without a name.", path);
            return std::nullopt;
        }
        Sprite sprite;
        sprite.Name = name->get<std::string>();
        sprite.Collection = std::string(path);
        // Pairs each key with the field it fills. A missing key leaves that side at 0; zero is
        // accepted, negative is not.
        for (const auto& [key, field] : {std::pair{"width", &sprite.Size.x}, std::pair{"height", &sprite.Size.y}}) {
            const auto value = entry.find(key);
            if (value == entry.end()) continue;
            if (!value->is_number() || value->get<double>() < 0.0) {
                error = fmt::format("Sprite '{0}' of collection '{1}' has a bad {2}.", sprite.Name, path, key);
                return std::nullopt;
            }
            *field = value->get<float>();
        }
        if (const auto image = entry.find("image"); image != entry.end()) {
            std::string pathError;
            // RelativePath is called only to validate the joined path; its result and its message
            // are dropped in favour of one naming the sprite. The string test comes first because
            // get would throw on another type.
            if (!image->is_string() ||
                !AssetStore::RelativePath(std::string(AssetStore::kAssetRoot) + image->get<std::string>(), pathError)) {
                error = fmt::format("Sprite '{0}' of collection '{1}' has a bad image path.", sprite.Name, path);
                return std::nullopt;
            }
            sprite.ImagePath = std::string(AssetStore::kAssetRoot) + image->get<std::string>();
        }
        out.push_back(std::move(sprite));
    }
    return out;
}

// Reads the header only and decodes no pixels. The 8-byte signature, 4-byte chunk length and
// 4-byte chunk type put the width at offset 16 and the height at 20, hence the minimum of 24
// bytes. Collection stays empty.
std::optional<Sprite> ParsePng(std::string_view path, std::span<const std::uint8_t> bytes, std::string& error) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // signature, then the IHDR chunk: length, "IHDR", width, height
    if (bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()) ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()) + 12, 4) != "IHDR") {
        error = fmt::format("Sprite '{0}' is not a PNG image.", path);
        return std::nullopt;
    }
    Sprite sprite;
    sprite.Name = FileName(path);
    sprite.Size = {static_cast<float>(ReadBigEndian32(bytes, 16)), static_cast<float>(ReadBigEndian32(bytes, 20))};
    sprite.ImagePath = std::string(path);
    return sprite;
}

// Walks the RIFF chunks until "data" and divides its size by the byte rate from "fmt ": 176400
// bytes at 88200 bytes per second give 2 seconds.
std::optional<float> AudioLength(std::string_view path, std::span<const std::uint8_t> bytes, std::string& error) {
    const auto text = [&](std::size_t at) { return std::string_view(reinterpret_cast<const char*>(bytes.data()) + at, 4); };
    if (bytes.size() < 12 || text(0) != "RIFF" || text(8) != "WAVE") return 0.0f;  // not WAV: length unknown
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = ReadLittleEndian32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (text(at) == "fmt " && size >= 16 && body + 16 <= bytes.size()) {
            byteRate = ReadLittleEndian32(bytes, body + 8);
        } else if (text(at) == "data") {
            // Without a "fmt " chunk ahead of the data, or with a rate of zero, there is nothing
            // to divide by, so the file counts as broken.
            if (byteRate == 0) break;
            // A header may claim more data than the file holds; only the bytes present count
            // towards the length.
            const std::size_t available = bytes.size() - body;
            return static_cast<float>(std::min<std::size_t>(size, available)) / static_cast<float>(byteRate);
        }
        // The loop condition guarantees body <= bytes.size(), so the subtraction cannot wrap.
        // Stopping here keeps a chunk that overruns the file from moving the position past its
        // end.
        if (size > bytes.size() - body) break;
        // RIFF chunks are padded to an even size, and the pad byte is not included in size: a body
        // at 20 with size 5 puts the next chunk at 26.
        at = body + size + (size & 1u);
    }
    error = fmt::format("Audio clip '{0}' is a broken WAV file.", path);
    return std::nullopt;
}

// Both lists are optional, so an empty object yields valid data with no skins and no animations.
// Any wrongly typed entry rejects the whole file.
std::optional<SkeletalData> ParseSkeletalData(std::string_view path, std::string_view text, std::string& error) {
    const std::optional<nlohmann::json> doc = ParseJson(path, text, error);
    if (!doc) return std::nullopt;
    std::vector<std::string> skins;
    std::vector<SkeletalData::Animation> animations;
    if (const auto s = doc->find("skins"); s != doc->end()) {
        if (!s->is_array()) {
            error = fmt::format("Skeletal data '{0}' has a bad skin list.", path);
            return std::nullopt;
        }
        for (const nlohmann::json& skin : *s) {
            if (!skin.is_string()) {
                error = fmt::format("Skeletal data '{0}' has a bad skin list.", path);
                return std::nullopt;
            }
            skins.push_back(skin.get<std::string>());
        }
    }
    if (const auto a = doc->find("animations"); a != doc->end()) {
        if (!a->is_object()) {
            error = fmt::format("Skeletal data '{0}' has a bad animation list.", path);
            return std::nullopt;
        }
        // The JSON library keeps object keys sorted, so animations end up in name order rather
        // than file order: "walk" written before "idle" is still stored after it.
        for (const auto& [name, duration] : a->items()) {
            if (!duration.is_number() || duration.get<double>() < 0.0) {
                error = fmt::format("Animation '{0}' of skeletal data '{1}' has a bad duration.", name, path);
                return std::nullopt;
            }
            animations.push_back({name, duration.get<float>()});
        }
    }
    return SkeletalData(std::string(path), std::move(skins), std::move(animations));
}

}  // namespace AssetReader

}  // namespace Framework
