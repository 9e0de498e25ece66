/*
 * Brings the files in the read-write folder in line with a version list from the update server.
 * The steps build on each other: UpdateVersionList fetches and stores the list, CheckResources
 * compares it with the files on disk and fills toUpdate_, and UpdateResources downloads those
 * entries one at a time. Answers arrive as web-request events and are matched by serial id to the
 * list request or the current download. A download is checked by length and SHA-256 before it is
 * written, and after each change on disk the owner is told to forget its cached files.
 */
#include "platform/framework/resource_updater.h"

#include <array>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "platform/engine/json_integer.h"
#include "platform/engine/log.h"
#include "platform/framework/asset_store.h"
#include "platform/framework/component.h"
#include "platform/framework/download_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/resource_update_events.h"
#include "platform/framework/web_request_component.h"
#include "platform/framework/web_request_events.h"

namespace Framework {
namespace {

// Accepts 64 lowercase digits, the text form of 32 bytes. Uppercase is refused because Matches and
// DownloadArrived compare strings with the lowercase output of Sha256Hex, so an uppercase digest
// could never match.
bool IsHexDigest(std::string_view s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A plain file name: no separator, no "..", no NUL, not empty or ".".
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

// A file that cannot be opened gives nullopt, while an empty file gives an empty vector; Matches
// relies on the difference, since an entry may have length 0.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Written beside the target and renamed over it, so a reader never sees half a file.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        error = fmt::format("Can not create folder '{0}': {1}", path.parent_path().string(), ec.message());
        return false;
    }
    std::filesystem::path temp = path;
    // The suffix is added to the whole name, so "a.png" is written as "a.png.download" in the same
    // folder. Staying in that folder keeps the rename within one file system.
    temp += ".download";
    {
        // The inner block closes the stream before the rename, which Windows may refuse for an
        // open file. Truncating discards what an earlier interrupted attempt left under the same
        // name.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = fmt::format("Can not write '{0}'.", temp.string());
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = fmt::format("Can not replace '{0}'.", path.string());
        return false;
    }
    return true;
}

// A missing file does not match, and the cheap length test comes before the hash, so a file of the
// wrong size is not hashed.
bool Matches(const std::optional<std::vector<std::uint8_t>>& bytes, const VersionListEntry& entry) {
    return bytes && static_cast<std::int64_t>(bytes->size()) == entry.Length && Sha256Hex(*bytes) == entry.Sha256;
}

}  // namespace

std::string Sha256Hex(std::span<const std::uint8_t> bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // Each byte gives two digits, high half first: 0xAF becomes "af". A 32-byte digest
        // therefore becomes 64 characters, the form IsHexDigest asks for.
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0xF]);
    }
    return out;
}

// The common reflected CRC-32, worked out bit by bit without a table. The result is returned as a
// signed number because the expected hash code is an int, so values with the top bit set come out
// negative: the text "123456789" gives 0xCBF43926, which is -873187034. Empty input gives 0.
std::int32_t Crc32HashCode(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is mixed in just when the bit shifted out was 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return static_cast<std::int32_t>(crc ^ 0xFFFFFFFFu);
}

// All or nothing: one bad entry refuses the whole list, and error then says why. Entries keep
// their order, which later becomes the order of the downloads.
std::optional<VersionList> ParseVersionList(std::string_view json, std::string& error) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // and is handled with the other errors.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "The version list is not a JSON object.";
        return std::nullopt;
    }
    VersionList list;
    const auto version = doc.find("InternalResourceVersion");
    const auto resources = doc.find("Resources");
    const std::optional<int> versionNumber = version == doc.end() ? std::nullopt : Engine::JsonInteger::From<int>(*version);
    if (!versionNumber || resources == doc.end() || !resources->is_array()) {
        error = "The version list lacks 'InternalResourceVersion' or 'Resources'.";
        return std::nullopt;
    }
    list.InternalResourceVersion = *versionNumber;
    for (const auto& item : *resources) {
        if (!item.is_object()) {
            error = "A version list entry is not an object.";
            return std::nullopt;
        }
        VersionListEntry entry;
        const auto folder = item.find("Folder");
        const auto name = item.find("Name");
        const auto length = item.find("Length");
        const auto hash = item.find("Sha256");
        const std::optional<std::int64_t> lengthNumber =
            length == item.end() ? std::nullopt : Engine::JsonInteger::From<std::int64_t>(*length);
        if (folder == item.end() || !folder->is_string() || name == item.end() || !name->is_string() ||
            !lengthNumber || hash == item.end() || !hash->is_string()) {
            error = "A version list entry lacks 'Folder', 'Name', 'Length' or 'Sha256'.";
            return std::nullopt;
        }
        entry.Folder = folder->get<std::string>();
        entry.Name = name->get<std::string>();
        entry.Length = *lengthNumber;
        entry.Sha256 = hash->get<std::string>();
        // The entry's path is later joined to the read-write folder and written to, so the name
        // and the folder have to be confined before the entry is accepted.
        if (!IsPlainName(entry.Name)) {
            error = fmt::format("Resource name '{0}' is refused.", entry.Name);
            return std::nullopt;
        }
        std::string pathError;
        // The root is put in front so that the joined path goes through the same rules as an asset
        // path asked for by the game.
        if (!AssetStore::RelativePath(std::string(AssetStore::kAssetRoot) + entry.RelativePath(), pathError)) {
            error = fmt::format("Resource folder '{0}' is refused: {1}", entry.Folder, pathError);
            return std::nullopt;
        }
        // A length of 0 is accepted, as an empty file is a valid resource.
        if (entry.Length < 0 || !IsHexDigest(entry.Sha256)) {
            error = fmt::format("Resource '{0}' has a bad length or SHA-256.", entry.RelativePath());
            return std::nullopt;
        }
        list.Resources.push_back(std::move(entry));
    }
    return list;
}

// Trailing slashes go because each request adds its own: "host/res//" is stored as "host/res", and
// the list is then fetched from one slash below it.
void ResourceUpdater::SetUpdatePrefixUri(std::string uri) {
    while (!uri.empty() && uri.back() == '/') uri.pop_back();
    prefix_ = std::move(uri);
}

std::filesystem::path ResourceUpdater::ReadWriteFolder() const { return owner_.Store().ReadWriteFolder(); }

// No read-write folder, no file and an unreadable file all give nullopt, but just the last is
// logged, since the first two are normal before the first update.
std::optional<VersionList> ResourceUpdater::LocalVersionList() const {
    if (ReadWriteFolder().empty()) return std::nullopt;
    const auto bytes = ReadFile(ReadWriteFolder() / kVersionListFileName);
    if (!bytes) return std::nullopt;
    std::string error;
    auto list = ParseVersionList(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error);
    if (!list) Engine::Log::Warning("Local version list is unreadable: {0}", error);
    return list;
}

// Tests for equality, not for newer: a local list of version 12 needs an update when the latest is
// 11. A missing or unreadable local list needs one too. Nothing is fetched here.
CheckVersionListResult ResourceUpdater::CheckVersionList(int latestInternalResourceVersion) const {
    const auto local = LocalVersionList();
    return local && local->InternalResourceVersion == latestInternalResourceVersion
               ? CheckVersionListResult::Updated
               : CheckVersionListResult::NeedUpdateVersionList;
}

bool ResourceUpdater::Subscribe() {
    // One set of handlers serves both the version list and the downloads. Subscribing again while
    // it is in place would handle each answer twice.
    if (subscriptions_.Count() > 0) return true;
    auto* events = ComponentRegistry::Get<EventComponent>();
    if (!events) return false;
    subscriptions_.SubscribeFor<&ResourceUpdater::OnWebSuccess>(*events, this);
    subscriptions_.SubscribeFor<&ResourceUpdater::OnWebFailure>(*events, this);
    return true;
}

// Each refusal calls Failure from inside this call, before any member for the new request is set,
// so a request already under way keeps its expected values and callbacks. The two unnamed numbers
// are not used.
void ResourceUpdater::UpdateVersionList(int versionListLength, int versionListHashCode, int, int,
                                        UpdateVersionListCallbacks callbacks) {
    const std::string uri = prefix_ + "/" + std::string(kVersionListFileName);
    auto fail = [&](const std::string& message) {
        if (callbacks.Failure) callbacks.Failure(uri, message);
    };
    auto* web = ComponentRegistry::Get<WebRequestComponent>();
    if (!web || !Subscribe()) return fail("The web-request or event component is missing.");
    if (ReadWriteFolder().empty()) return fail("The resources are not in updatable mode.");
    if (versionListRequest_ != 0) return fail("The version list is being updated already.");
    expectedListLength_ = versionListLength;
    expectedListHash_ = versionListHashCode;
    // No call to fail may follow this line, because fail refers to the callbacks that are moved
    // away here.
    listCallbacks_ = std::move(callbacks);
    // The handlers recognise the answer by this id, and any value other than 0 also blocks a
    // second request.
    versionListRequest_ = web->AddWebRequest(uri, this);
}

void ResourceUpdater::VersionListArrived(const std::vector<std::uint8_t>& bytes, const std::string& uri) {
    // The request's state is cleared before any callback runs, so a Success or Failure callback
    // may start another version list update at once.
    UpdateVersionListCallbacks callbacks = std::move(listCallbacks_);
    listCallbacks_ = {};
    versionListRequest_ = 0;
    auto fail = [&](const std::string& message) {
        if (callbacks.Failure) callbacks.Failure(uri, message);
    };
    // The expected values come from the caller of UpdateVersionList, not from the downloaded list,
    // so a truncated or outdated answer is caught before it is parsed.
    if (static_cast<std::int64_t>(bytes.size()) != expectedListLength_ || Crc32HashCode(bytes) != expectedListHash_)
        return fail(fmt::format("The version list has length {0} and hash code {1}, expected {2} and {3}.",
                                bytes.size(), Crc32HashCode(bytes), expectedListLength_, expectedListHash_));
    std::string error;
    // Parsed just to see that it is valid; the result is dropped and LocalVersionList reads the
    // stored file again later. Because the write comes after this test, a bad list leaves the
    // previous one in place.
    if (!ParseVersionList(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error))
        return fail(error);
    const std::filesystem::path path = ReadWriteFolder() / kVersionListFileName;
    if (!WriteFileAtomically(path, bytes, error)) return fail(error);
    if (callbacks.Success) callbacks.Success(path.string(), uri);
}

// Reads and hashes the existing files within the call, so its cost grows with the resources on
// disk. Take three entries: one matches locally, one has a stale local copy but matches a shipped
// file, and one of 500 bytes is nowhere. The callback then gets 1 removed, 1 to update and 500 for
// both totals. Without a readable list it returns false, makes no callback and leaves toUpdate_
// empty.
bool ResourceUpdater::CheckResources(CheckResourcesCompleteCallback callback) {
    toUpdate_.clear();
    int removed = 0;
    std::int64_t total = 0;
    const auto list = LocalVersionList();
    if (!list) {
        Engine::Log::Error("Can not check resources: no readable version list in '{0}'.", ReadWriteFolder().string());
        return false;
    }
    for (const VersionListEntry& entry : list->Resources) {
        const std::filesystem::path local = ReadWriteFolder() / entry.RelativePath();
        std::error_code ec;
        if (std::filesystem::exists(local, ec)) {
            if (Matches(ReadFile(local), entry)) continue;
            // A stale or broken copy must not shadow the shipped file.
            if (std::filesystem::remove(local, ec)) {
                ++removed;
                // The deleted copy may already have been loaded or noted as existing, so the owner
                // must ask the store again.
                owner_.ForgetLoadedFiles();
            }
        }
        bool shipped = false;
        for (const auto& folder : owner_.Store().PackageFolders())
            if (Matches(ReadFile(folder / entry.RelativePath()), entry)) {
                shipped = true;
                break;
            }
        if (shipped) continue;
        toUpdate_.push_back(entry);
        // The list has one length per entry, so the same sum is passed as both totals.
        total += entry.Length;
    }
    if (callback) callback(0, removed, static_cast<int>(toUpdate_.size()), total, total);
    return true;
}

// Works on what the last CheckResources left in toUpdate_ and uses it up. With nothing to update,
// the callback runs inside this call and reports success. A call during a running update is logged
// and its callback is never run.
void ResourceUpdater::UpdateResources(UpdateResourcesCompleteCallback callback) {
    if (updating_) {
        Engine::Log::Error("Resources are being updated already.");
        return;
    }
    updateCallback_ = std::move(callback);
    updating_ = true;
    anyFailed_ = false;
    waiting_.clear();
    for (const auto& entry : toUpdate_) waiting_.push_back(Download{entry, 0});
    toUpdate_.clear();
    if (!ComponentRegistry::Get<WebRequestComponent>() || !Subscribe()) {
        Engine::Log::Error("Can not update resources: the web-request or event component is missing.");
        // With the queue emptied and the failure noted, StartNextDownload goes straight to
        // FinishUpdate, so this case ends through the same path as a normal update and reports
        // failure.
        anyFailed_ = true;
        waiting_.clear();
    }
    StartNextDownload();
}

// Keeps one download in flight: it returns while current_ is set, and an empty queue ends the
// update. DownloadArrived and DownloadFailed both come back here, which is what moves the queue
// along.
void ResourceUpdater::StartNextDownload() {
    if (current_) return;
    if (waiting_.empty()) return FinishUpdate();
    current_ = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    const std::string uri = prefix_ + "/" + current_->entry.RelativePath();
    if (auto* events = ComponentRegistry::Get<EventComponent>()) {
        auto* e = ResourceUpdateStartEventArgs::Acquire();
        e->Name = current_->entry.RelativePath();
        e->DownloadPath = (ReadWriteFolder() / current_->entry.RelativePath()).string();
        e->DownloadUri = uri;
        e->CompressedLength = current_->entry.Length;
        e->RetryCount = current_->retryCount;
        events->Fire(&owner_, e);
    }
    // The handlers match answers against this id, so one that belongs to an earlier request is not
    // taken for the current file.
    currentRequest_ = ComponentRegistry::Get<WebRequestComponent>()->AddWebRequest(uri, this);
}

void ResourceUpdater::DownloadArrived(const std::vector<std::uint8_t>& bytes, const std::string& uri) {
    // A reference into current_, so current_ has to stay set until the events below have been
    // filled.
    const VersionListEntry& entry = current_->entry;
    if (static_cast<std::int64_t>(bytes.size()) != entry.Length)
        return DownloadFailed(uri, fmt::format("Received {0} bytes, expected {1}.", bytes.size(), entry.Length));
    if (Sha256Hex(bytes) != entry.Sha256) return DownloadFailed(uri, "The SHA-256 of the download does not match.");
    std::string error;
    const std::filesystem::path path = ReadWriteFolder() / entry.RelativePath();
    if (!WriteFileAtomically(path, bytes, error)) return DownloadFailed(uri, error);
    // The new file may shadow a shipped one that is already loaded, so the kept assets and
    // existence answers are dropped as each file lands, not at the end.
    owner_.ForgetLoadedFiles();
    if (auto* download = ComponentRegistry::Get<DownloadComponent>())
        download->ReportDownloadedBytes(static_cast<std::int64_t>(bytes.size()));
    if (auto* events = ComponentRegistry::Get<EventComponent>()) {
        // The body arrives in one piece, so progress is reported once, at full length, just before
        // the success event.
        auto* changed = ResourceUpdateChangedEventArgs::Acquire();
        changed->Name = entry.RelativePath();
        changed->DownloadPath = path.string();
        changed->DownloadUri = uri;
        changed->CurrentLength = entry.Length;
        changed->CompressedLength = entry.Length;
        events->Fire(&owner_, changed);
        auto* success = ResourceUpdateSuccessEventArgs::Acquire();
        success->Name = entry.RelativePath();
        success->DownloadPath = path.string();
        success->DownloadUri = uri;
        success->Length = entry.Length;
        success->CompressedLength = entry.Length;
        events->Fire(&owner_, success);
    }
    // Has to come before StartNextDownload, which does nothing while current_ is set.
    current_.reset();
    StartNextDownload();
}

// Handles a failed request, a wrong length or hash and a failed write alike; each counts as one
// attempt.
void ResourceUpdater::DownloadFailed(const std::string& uri, const std::string& error) {
    Download failed = std::move(*current_);
    current_.reset();
    ++failed.retryCount;
    if (auto* events = ComponentRegistry::Get<EventComponent>()) {
        auto* e = ResourceUpdateFailureEventArgs::Acquire();
        e->Name = failed.entry.RelativePath();
        e->DownloadUri = uri;
        e->RetryCount = failed.retryCount;
        e->TotalRetryCount = retryCount_;
        e->ErrorMessage = error;
        events->Fire(&owner_, e);
    }
    // A retry goes to the back of the queue, so the other files get their turn first. With
    // retryCount_ at 3, the first and second failures queue the file again and the third gives up,
    // making three attempts in all. Giving up on one file does not stop the rest.
    if (failed.retryCount < retryCount_)
        waiting_.push_back(std::move(failed));
    else
        anyFailed_ = true;
    StartNextDownload();
}

void ResourceUpdater::FinishUpdate() {
    // The flag and the stored callback are cleared before the callback runs, so it may check and
    // start another update itself. Files that did arrive stay on disk, and after a partial failure
    // the next CheckResources lists just what still does not match.
    updating_ = false;
    UpdateResourcesCompleteCallback callback = std::move(updateCallback_);
    updateCallback_ = {};
    // A version list request still under way needs the same handlers, so they stay until a later
    // update finishes without one.
    if (versionListRequest_ == 0) subscriptions_.Clear();
    if (callback) callback(std::string(), !anyFailed_);
}

// Web-request events can also belong to other users of the component, so an answer that matches
// neither id is ignored.
void ResourceUpdater::OnWebSuccess(const AnyRef&, const WebRequestSuccessEventArgs& e) {
    if (e.SerialId == versionListRequest_) return VersionListArrived(e.ResponseBytes, e.WebRequestUri);
    if (current_ && e.SerialId == currentRequest_) DownloadArrived(e.ResponseBytes, e.WebRequestUri);
}

void ResourceUpdater::OnWebFailure(const AnyRef&, const WebRequestFailureEventArgs& e) {
    if (e.SerialId == versionListRequest_) {
        // Cleared before the callback, as in VersionListArrived, so that it may ask again. The
        // list is not retried here, unlike a resource file, which goes through DownloadFailed and
        // its retry count.
        UpdateVersionListCallbacks callbacks = std::move(listCallbacks_);
        listCallbacks_ = {};
        versionListRequest_ = 0;
        if (callbacks.Failure) callbacks.Failure(e.WebRequestUri, e.ErrorMessage);
        return;
    }
    if (current_ && e.SerialId == currentRequest_) DownloadFailed(e.WebRequestUri, e.ErrorMessage);
}

}  // namespace Framework
