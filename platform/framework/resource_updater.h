// The updatable resource mode's side of the resource component: the version
// list, the check of the local resources against it and their download from
// the update server, all over the web-request component.
//
// The version list is "VersionList.json" under the update prefix address:
//   {"InternalResourceVersion": 3,
//    "Resources": [{"Folder": "DataTables", "Name": "Scene.bytes",
//                   "Length": 120, "Sha256": "<64 hex digits>"}]}
// Its length and hash code (the CRC-32 of its bytes, as a signed 32-bit
// number) come from the version document and are checked before it is kept.
// A resource is "<Folder>/<Name>" below the asset root and is downloaded from
// "<prefix>/<Folder>/<Name>". A name holding '/', '\\' or "..", or a folder
// leaving the asset root, refuses the whole list. Every download is checked
// against its length and SHA-256 before it replaces anything; files are
// written to the resource component's read-write folder, which the asset
// store reads first in updatable mode.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/event_component.h"

namespace Framework {

class ResourceComponent;
class WebRequestSuccessEventArgs;
class WebRequestFailureEventArgs;

enum class CheckVersionListResult {
    Updated,                // the local version list is the latest
    NeedUpdateVersionList,  // missing, unreadable or of another version
};

struct UpdateVersionListCallbacks {
    std::function<void(const std::string& downloadPath, const std::string& downloadUri)> Success;
    std::function<void(const std::string& downloadUri, const std::string& errorMessage)> Failure;
};

// lengths in bytes; the files are not compressed, so both totals agree
using CheckResourcesCompleteCallback = std::function<void(int movedCount, int removedCount, int updateCount,
                                                          std::int64_t updateTotalLength,
                                                          std::int64_t updateTotalCompressedLength)>;
// resourceGroup is empty: every resource is one group.
using UpdateResourcesCompleteCallback = std::function<void(const std::string& resourceGroup, bool result)>;

struct VersionListEntry {
    std::string Folder;  // below the asset root, '/' separated
    std::string Name;    // a plain file name
    std::int64_t Length = 0;  // bytes
    std::string Sha256;  // lower-case hex

    std::string RelativePath() const { return Folder.empty() ? Name : Folder + "/" + Name; }
};

struct VersionList {
    int InternalResourceVersion = 0;
    std::vector<VersionListEntry> Resources;
};

// The list from its JSON text; nothing with a message for bad JSON, a missing
// key, a negative length, a malformed hash, a refused name or folder.
std::optional<VersionList> ParseVersionList(std::string_view json, std::string& error);
// Lower-case hex SHA-256 of the bytes.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);
// CRC-32 (IEEE) of the bytes, as a signed 32-bit number.
std::int32_t Crc32HashCode(std::span<const std::uint8_t> bytes);

class ResourceUpdater {
public:
    static constexpr std::string_view kVersionListFileName = "VersionList.json";
    static constexpr int kDefaultRetryCount = 3;

    explicit ResourceUpdater(ResourceComponent& owner) : owner_(owner) {}
    ResourceUpdater(const ResourceUpdater&) = delete;
    ResourceUpdater& operator=(const ResourceUpdater&) = delete;

    void SetUpdatePrefixUri(std::string uri);  // a trailing '/' is dropped
    const std::string& UpdatePrefixUri() const { return prefix_; }
    // Downloads of one file tried before it counts as failed.
    int UpdateRetryCount() const { return retryCount_; }
    void SetUpdateRetryCount(int count) { retryCount_ = count < 1 ? 1 : count; }

    // Compares the version list kept in the read-write folder with the latest version.
    CheckVersionListResult CheckVersionList(int latestInternalResourceVersion) const;
    // Downloads the version list, checks its length and hash code, keeps it in the
    // read-write folder; calls back from a later event dispatch.
    void UpdateVersionList(int versionListLength, int versionListHashCode, int versionListCompressedLength,
                           int versionListCompressedHashCode, UpdateVersionListCallbacks callbacks);
    // Compares every listed resource with the read-write and shipped files and
    // calls back before returning. A stale read-write copy is removed. False
    // (logged, no callback) without a readable version list.
    bool CheckResources(CheckResourcesCompleteCallback callback);
    // Downloads every resource the last check found missing, one after another,
    // raising the resource-update events; calls back once all have succeeded or
    // used up their retries.
    void UpdateResources(UpdateResourcesCompleteCallback callback);
    std::size_t UpdateWaitingCount() const { return waiting_.size(); }
    bool UpdatingResources() const { return updating_; }

private:
    struct Download {
        VersionListEntry entry;
        int retryCount = 0;
    };

    std::filesystem::path ReadWriteFolder() const;
    std::optional<VersionList> LocalVersionList() const;
    void OnWebSuccess(const AnyRef& sender, const WebRequestSuccessEventArgs& e);
    void OnWebFailure(const AnyRef& sender, const WebRequestFailureEventArgs& e);
    bool Subscribe();
    void VersionListArrived(const std::vector<std::uint8_t>& bytes, const std::string& uri);
    void StartNextDownload();
    void DownloadArrived(const std::vector<std::uint8_t>& bytes, const std::string& uri);
    void DownloadFailed(const std::string& uri, const std::string& error);
    void FinishUpdate();

    ResourceComponent& owner_;
    std::string prefix_;
    int retryCount_ = kDefaultRetryCount;
    EventSubscriptions subscriptions_;

    // version list download
    int versionListRequest_ = 0;  // serial id; 0: none pending
    int expectedListLength_ = 0;
    int expectedListHash_ = 0;
    UpdateVersionListCallbacks listCallbacks_;

    // resource downloads
    std::vector<VersionListEntry> toUpdate_;  // from the last check
    std::vector<Download> waiting_;
    std::optional<Download> current_;
    int currentRequest_ = 0;
    bool updating_ = false;
    bool anyFailed_ = false;
    UpdateResourcesCompleteCallback updateCallback_;
};

}  // namespace Framework
