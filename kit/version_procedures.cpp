// The updatable resource mode: version check, version list, resource check and update.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "kit/builtin_data_component.h"
#include "kit/dialog.h"
#include "kit/startup_procedures.h"
#include "kit/update_resource_form.h"
#include "kit/game_instance.h"
#include "platform/engine/json_integer.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/framework/base_component.h"
#include "platform/framework/dictionary.h"
#include "platform/framework/download_component.h"
#include "platform/framework/localization_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/web_request_component.h"

namespace OrvelKit {


namespace {

// Keys under which one procedure leaves values in the owner's data for the next. Writer and reader
// must agree on both the key and the Var type.
constexpr std::string_view kVersionListLength = "VersionListLength";
constexpr std::string_view kVersionListHashCode = "VersionListHashCode";
constexpr std::string_view kVersionListCompressedLength = "VersionListCompressedLength";
constexpr std::string_view kVersionListCompressedHashCode = "VersionListCompressedHashCode";
constexpr std::string_view kUpdateResourceCount = "UpdateResourceCount";
constexpr std::string_view kUpdateResourceTotalCompressedLength = "UpdateResourceTotalCompressedLength";

// Without a localization component the key itself is shown, so a dialog still has some text.
std::string Term(std::string_view key) {
    auto* localization = GameInstance::Localization();
    return localization ? localization->GetString(key) : std::string(key);
}

// The parameter is there only to fit the dialog's callback type; without a base component the call
// does nothing.
void QuitApp(const std::string&) {
    if (auto* base = GameInstance::Base()) base->Shutdown(Framework::ShutdownType::Quit);
}

}  // namespace

std::optional<VersionInfo> ParseVersionInfo(std::string_view json) {
    // The false argument turns parse exceptions off; broken text comes back as a discarded value,
    // which the next line tests together with the top-level type.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    VersionInfo info;
    try {
        // An absent key leaves the field at its default. A value of the wrong type makes get_to
        // throw, and the catch below then rejects the whole document.
        auto read = [&](const char* key, auto& field) {
            if (auto it = doc.find(key); it != doc.end()) it->get_to(field);
        };
        read("ForceUpdateGame", info.ForceUpdateGame);
        read("LatestGameVersion", info.LatestGameVersion);
        read("UpdatePrefixUri", info.UpdatePrefixUri);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    // The braced list needs one pair type, so all six fields must have the same integer type. One
    // failed read rejects the whole document, so callers never get a half-filled VersionInfo.
    for (auto [key, field] : {std::pair{"InternalGameVersion", &info.InternalGameVersion},
                              std::pair{"InternalResourceVersion", &info.InternalResourceVersion},
                              std::pair{"VersionListLength", &info.VersionListLength},
                              std::pair{"VersionListHashCode", &info.VersionListHashCode},
                              std::pair{"VersionListCompressedLength", &info.VersionListCompressedLength},
                              std::pair{"VersionListCompressedHashCode", &info.VersionListCompressedHashCode}})
        if (!Engine::JsonInteger::Read(doc, key, *field, "VersionInfo")) return std::nullopt;
    return info;
}

// --- ProcedureCheckVersion ---

void ProcedureCheckVersion::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    // Cleared on each entry, so the result of an earlier visit cannot make OnUpdate move on before
    // the new answer arrives.
    m_CheckVersionComplete = false;
    m_NeedUpdateVersion = false;
    m_VersionInfo.reset();
    auto* events = GameInstance::Event();
    auto* web = GameInstance::WebRequest();
    auto* builtin = GameInstance::BuiltinData();
    if (!events || !web || !builtin) {
        FailStartup("The version check needs the event, web-request and build data components.");
        return;
    }
    const BuildInfo* info = builtin->BuildInfo();
    if (!info || info->CheckVersionUrl.empty()) {
        FailStartup("Can not check version: the build information or its CheckVersionUrl is missing.");
        return;
    }
    // Both handlers are in place before the request is added, so its answer cannot arrive unheard.
    SubscribeFor<&ProcedureCheckVersion::OnWebRequestSuccess>(this);
    SubscribeFor<&ProcedureCheckVersion::OnWebRequestFailure>(this);
    const std::string folder = PlatformFolder(Engine::Application::Platform());
    // The platform's folder name is the one argument for the address pattern, so each platform can
    // ask for its own version file.
    const std::vector<std::string> args{folder};
    web->AddWebRequest(Framework::FormatPositional(info->CheckVersionUrl, args), this);
}

void ProcedureCheckVersion::OnWebRequestSuccess(const Framework::AnyRef&,
                                                const Framework::WebRequestSuccessEventArgs& e) {
    // A failed parse leaves the complete flag false, so OnUpdate keeps the game in this procedure.
    m_VersionInfo = ParseVersionInfo(e.ResponseText());
    if (!m_VersionInfo) {
        FailStartup("Parse VersionInfo failure.");
        return;
    }
    // Relies on OnEnter, which sends the request only after it has found both the component and
    // its build information.
    const BuildInfo* local = GameInstance::BuiltinData()->BuildInfo();
    Engine::Log::Info("Latest game version is '{0} ({1})', local game version is '{2} ({3})'.",
                      m_VersionInfo->LatestGameVersion, m_VersionInfo->InternalGameVersion, local->GameVersion,
                      local->InternalGameVersion);
    // A forced update returns before the complete flag is set. The procedure therefore stays here
    // whatever the player does in the dialog, and no resource work starts for the outdated game.
    if (m_VersionInfo->ForceUpdateGame) {
        DialogParams params;
        params.Mode = 2;
        params.Title = Term("ForceUpdate.Title");
        params.Message = Term("ForceUpdate.Message");
        params.ConfirmText = Term("ForceUpdate.UpdateButton");
        // The callback holds a bare this, so the procedure must outlive the dialog.
        params.OnClickConfirm = [this](const std::string& userData) { GotoUpdateApp(userData); };
        params.CancelText = Term("ForceUpdate.QuitButton");
        params.OnClickCancel = QuitApp;
        DialogExtension::OpenDialog(GameInstance::Procedure(), params);
        return;
    }
    std::string prefix = m_VersionInfo->UpdatePrefixUri;
    // Turns backslashes into slashes, since the prefix is used as an address and may have been
    // written as a Windows path.
    std::replace(prefix.begin(), prefix.end(), '\\', '/');
    auto& updater = GameInstance::Resource()->Updater();
    // Set on both paths, not just when the version list is outdated: with a current list the
    // resource check can still find files to download.
    updater.SetUpdatePrefixUri(prefix);
    m_CheckVersionComplete = true;
    // Only NeedUpdateVersionList leads to the list download; any other result goes straight on to
    // the resource check.
    m_NeedUpdateVersion = updater.CheckVersionList(m_VersionInfo->InternalResourceVersion) ==
                          Framework::CheckVersionListResult::NeedUpdateVersionList;
}

void ProcedureCheckVersion::OnWebRequestFailure(const Framework::AnyRef&,
                                                const Framework::WebRequestFailureEventArgs& e) {
    // The complete flag stays false here too, so there is no move to the next procedure.
    FailStartup(fmt::format("Check version failure, error message is '{0}'.", e.ErrorMessage));
}

// Runs from the forced update dialog's confirm button. It looks the build information up again and
// changes no state, so the game remains in the version check after the address has been opened.
void ProcedureCheckVersion::GotoUpdateApp(const std::string&) {
    auto* builtin = GameInstance::BuiltinData();
    const BuildInfo* info = builtin ? builtin->BuildInfo() : nullptr;
    if (!info || info->AndroidAppUrl.empty()) {
        Engine::Log::Warning("Forced update: the build information has no app address to open.");
        return;
    }
    Engine::Log::Info("Forced update: opening the app address '{0}'.", info->AndroidAppUrl);
    Engine::Application::OpenUrl(info->AndroidAppUrl);
}

void ProcedureCheckVersion::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    // The event handlers are not given the owner, so they only record their result and the change
    // of state waits for this call.
    if (!m_CheckVersionComplete) return;
    if (m_NeedUpdateVersion) {
        // All four values must be stored before ChangeState, because ProcedureUpdateVersion reads
        // them as soon as it is entered.
        owner.SetData<Framework::VarInt32>(kVersionListLength, m_VersionInfo->VersionListLength);
        owner.SetData<Framework::VarInt32>(kVersionListHashCode, m_VersionInfo->VersionListHashCode);
        owner.SetData<Framework::VarInt32>(kVersionListCompressedLength, m_VersionInfo->VersionListCompressedLength);
        owner.SetData<Framework::VarInt32>(kVersionListCompressedHashCode,
                                           m_VersionInfo->VersionListCompressedHashCode);
        ChangeState<ProcedureUpdateVersion>(owner);
    } else {
        ChangeState<ProcedureCheckResources>(owner);
    }
}

// --- ProcedureUpdateVersion ---

void ProcedureUpdateVersion::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    m_UpdateVersionComplete = false;
    // Takes a value out of the owner's data, with 0 for a missing one. The number is copied before
    // RemoveData because v points at the stored entry, and removing it keeps a later pass from
    // reading an old value.
    auto read = [&](std::string_view key) {
        const auto* v = owner.GetData<Framework::VarInt32>(key);
        const int value = v ? v->Value() : 0;
        owner.RemoveData(key);
        return value;
    };
    // The four results are plain ints, so the compiler would not notice two of them swapped in the
    // UpdateVersionList call below. They are read before the resource check, so the owner's data
    // is cleared on failure too.
    const int length = read(kVersionListLength);
    const int hash = read(kVersionListHashCode);
    const int compressedLength = read(kVersionListCompressedLength);
    const int compressedHash = read(kVersionListCompressedHashCode);
    auto* resource = GameInstance::Resource();
    if (!resource) {
        FailStartup("The version list update needs the resource component.");
        return;
    }
    Framework::UpdateVersionListCallbacks callbacks;
    // Only sets the flag; OnUpdate makes the change of state. The failure callback leaves the flag
    // false, so the procedure then stays where it is.
    callbacks.Success = [this](const std::string&, const std::string& uri) {
        m_UpdateVersionComplete = true;
        Engine::Log::Info("Update version list from '{0}' success.", uri);
    };
    callbacks.Failure = [this](const std::string& uri, const std::string& error) {
        FailStartup(fmt::format("Update version list from '{0}' failure, error message is '{1}'.", uri, error));
    };
    resource->Updater().UpdateVersionList(length, hash, compressedLength, compressedHash, std::move(callbacks));
}

void ProcedureUpdateVersion::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    if (m_UpdateVersionComplete) ChangeState<ProcedureCheckResources>(owner);
}

// --- ProcedureCheckResources ---

void ProcedureCheckResources::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    // These members are reset before CheckResources is called, so the result survives even if the
    // callback runs inside that call.
    m_CheckResourcesComplete = false;
    m_NeedUpdateResources = false;
    m_UpdateResourceCount = 0;
    m_UpdateResourceTotalCompressedLength = 0;
    auto* resource = GameInstance::Resource();
    // A missing resource component short-circuits to false, so it ends in the same startup failure
    // as a check that could not begin.
    const bool checked =
        resource && resource->Updater().CheckResources([this](int, int, int updateCount, std::int64_t totalLength,
                                                              std::int64_t totalCompressedLength) {
            m_CheckResourcesComplete = true;
            // Zero updates still completes the check; OnUpdate then goes directly to
            // ProcedurePreload and skips the download step.
            m_NeedUpdateResources = updateCount > 0;
            m_UpdateResourceCount = updateCount;
            m_UpdateResourceTotalCompressedLength = totalCompressedLength;
            Engine::Log::Info(
                "Check resources complete, '{0}' resources need to update, compressed length is '{1}', uncompressed "
                "length is '{2}'.",
                updateCount, totalCompressedLength, totalLength);
        });
    if (!checked) FailStartup("Can not check resources: the version list is missing or unreadable.");
}

void ProcedureCheckResources::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    if (!m_CheckResourcesComplete) return;
    if (m_NeedUpdateResources) {
        owner.SetData<Framework::VarInt32>(kUpdateResourceCount, m_UpdateResourceCount);
        // The byte total is 64-bit, since a 32-bit value would end at about 2 GB.
        // ProcedureUpdateResources must read it with the same VarInt64 type.
        owner.SetData<Framework::VarInt64>(kUpdateResourceTotalCompressedLength, m_UpdateResourceTotalCompressedLength);
        ChangeState<ProcedureUpdateResources>(owner);
    } else {
        ChangeState<ProcedurePreload>(owner);
    }
}

// --- ProcedureUpdateResources ---

void ProcedureUpdateResources::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    m_UpdateResourcesComplete = false;
    const auto* count = owner.GetData<Framework::VarInt32>(kUpdateResourceCount);
    const auto* total = owner.GetData<Framework::VarInt64>(kUpdateResourceTotalCompressedLength);
    // The values are copied out before RemoveData below drops the entries these pointers refer to.
    // Missing entries count as 0, and RefreshProgress then reports no progress.
    m_UpdateCount = count ? count->Value() : 0;
    m_UpdateTotalCompressedLength = total ? total->Value() : 0;
    owner.RemoveData(kUpdateResourceCount);
    owner.RemoveData(kUpdateResourceTotalCompressedLength);
    m_UpdateSuccessCount = 0;
    // Left from an earlier visit, old entries would be added to the new byte sum and make the
    // progress start too high.
    m_UpdateLengthData.clear();
    m_UpdateResourceForm.Reset();
    auto* events = GameInstance::Event();
    if (!events || !GameInstance::Resource()) {
        FailStartup("The resource update needs the event and resource components.");
        return;
    }
    // Subscribed before either path below can start the download, so the first start events
    // already reach the byte list.
    Subscribe<&ProcedureUpdateResources::OnUpdateStart>(this);
    Subscribe<&ProcedureUpdateResources::OnUpdateChanged>(this);
    Subscribe<&ProcedureUpdateResources::OnUpdateSuccess>(this);
    Subscribe<&ProcedureUpdateResources::OnUpdateFailure>(this);

    // On a mobile data connection nothing is downloaded, and no progress view is made, until the
    // player confirms. On any other connection the update starts at once.
    if (Engine::Application::InternetReachability() == Engine::NetworkReachability::ReachableViaCarrierDataNetwork) {
        DialogParams params;
        params.Mode = 2;
        params.Title = Term("UpdateResourceViaCarrierDataNetwork.Title");
        params.Message = Term("UpdateResourceViaCarrierDataNetwork.Message");
        params.ConfirmText = Term("UpdateResourceViaCarrierDataNetwork.UpdateButton");
        params.OnClickConfirm = [this](const std::string& userData) { StartUpdateResources(userData); };
        params.CancelText = Term("UpdateResourceViaCarrierDataNetwork.QuitButton");
        params.OnClickCancel = QuitApp;
        DialogExtension::OpenDialog(GameInstance::Procedure(), params);
        return;
    }
    StartUpdateResources({});
}

// Reached directly from OnEnter or from the dialog's confirm button. The view is created before
// UpdateResources is called, so progress events raised during that call already have somewhere to
// go.
void ProcedureUpdateResources::StartUpdateResources(const std::string&) {
    // A second call finds the existing view and does not build another.
    if (!m_UpdateResourceForm) {
        Engine::SceneObject& root = Engine::SceneObject::Create("UpdateResourceForm");
        if (auto* builtin = GameInstance::BuiltinData();
            builtin && builtin->UpdateResourceFormTemplate())
            builtin->UpdateResourceFormTemplate()(root);
        // The template, if there is one, fills the root first. When it brings no
        // UpdateResourceForm, one is added to the root itself, so the handle is set either way.
        UpdateResourceForm* form = root.GetComponentInChildren<UpdateResourceForm>(true);
        m_UpdateResourceForm = form ? form : &root.AddComponent<UpdateResourceForm>();
    }
    Engine::Log::Info("Start update resources...");
    GameInstance::Resource()->Updater().UpdateResources(
        [this](const std::string&, bool result) {
            // Only a run without errors sets the flag; after a failed one OnUpdate never moves on
            // to the preload.
            if (result) {
                m_UpdateResourcesComplete = true;
                Engine::Log::Info("Update resources complete with no errors.");
            } else {
                FailStartup("Update resources complete with errors.");
            }
        });
}

// Searches by name and gives null when there is no entry. The result points into the list itself,
// so callers must use it before anything is added or erased.
ProcedureUpdateResources::UpdateLengthData* ProcedureUpdateResources::Find(const std::string& name) {
    for (auto& data : m_UpdateLengthData)
        if (data.Name == name) return &data;
    return nullptr;
}

void ProcedureUpdateResources::OnUpdateStart(const Framework::AnyRef&, const Framework::ResourceUpdateStartEventArgs& e) {
    // A second start for the same name sets its entry back to 0 instead of adding another, which
    // would count the resource twice.
    if (UpdateLengthData* data = Find(e.Name)) {
        Engine::Log::Warning("Update resource '{0}' is invalid.", e.Name);
        data->Length = 0;
    } else {
        m_UpdateLengthData.push_back(UpdateLengthData{e.Name, 0});
    }
    RefreshProgress();
}

void ProcedureUpdateResources::OnUpdateChanged(const Framework::AnyRef&,
                                               const Framework::ResourceUpdateChangedEventArgs& e) {
    UpdateLengthData* data = Find(e.Name);
    // A change for a name with no entry is dropped: only OnUpdateStart adds entries, so the sum
    // covers just the downloads that were announced.
    if (!data) {
        Engine::Log::Warning("Update resource '{0}' is invalid.", e.Name);
        return;
    }
    data->Length = e.CurrentLength;
    RefreshProgress();
}

void ProcedureUpdateResources::OnUpdateSuccess(const Framework::AnyRef&,
                                               const Framework::ResourceUpdateSuccessEventArgs& e) {
    Engine::Log::Info("Update resource '{0}' success.", e.Name);
    UpdateLengthData* data = Find(e.Name);
    if (!data) {
        Engine::Log::Warning("Update resource '{0}' is invalid.", e.Name);
        return;
    }
    // Sets the full compressed length whatever the last change event reported, so a finished
    // resource counts whole. The total is in compressed bytes as well, so the two can be compared.
    data->Length = e.CompressedLength;
    ++m_UpdateSuccessCount;
    RefreshProgress();
}

void ProcedureUpdateResources::OnUpdateFailure(const Framework::AnyRef&,
                                               const Framework::ResourceUpdateFailureEventArgs& e) {
    const std::string text = fmt::format("Update resource '{0}' failure from '{1}' with error message '{2}', retry count '{3}'.",
                                         e.Name, e.DownloadUri, e.ErrorMessage, e.RetryCount);
    // With a total of 3, retry counts below 3 are logged as information and reach the erase below,
    // while 3 logs an error and returns with the entry kept.
    if (e.RetryCount >= e.TotalRetryCount) {
        Engine::Log::Error("{0}", text);
        return;
    }
    Engine::Log::Info("{0}", text);
    // Takes the failed attempt's bytes out of the sum. The next attempt's start event then finds
    // no entry and adds a new one at 0, without the warning.
    std::erase_if(m_UpdateLengthData, [&](const UpdateLengthData& data) { return data.Name == e.Name; });
    RefreshProgress();
}

// Recomputes everything from the list after each event, so no running total can drift. Entries of
// 300 and 200 bytes against a total of 2000 give a progress of 0.25. The division is done in
// double because a float cannot hold large byte counts exactly.
void ProcedureUpdateResources::RefreshProgress() {
    std::int64_t current = 0;
    for (const auto& data : m_UpdateLengthData) current += data.Length;
    // Nothing to download counts as no progress rather than a division by zero.
    const float progress = m_UpdateTotalCompressedLength > 0
                               ? static_cast<float>(static_cast<double>(current) /
                                                    static_cast<double>(m_UpdateTotalCompressedLength))
                               : 0.0f;
    auto* download = GameInstance::Download();
    // The fraction of a byte is dropped, and without a download component the speed shows as 0.
    const auto speed = static_cast<std::int64_t>(download ? download->CurrentSpeed() : 0.0f);
    auto* localization = GameInstance::Localization();
    // The arguments are matched by position, so their order here must agree with the placeholders
    // in the "UpdateResource.Tips" text. Without localization the description stays empty, but the
    // progress value is still set.
    const std::string description =
        localization ? localization->GetString("UpdateResource.Tips", m_UpdateSuccessCount, m_UpdateCount,
                                               GetByteLengthString(current),
                                               GetByteLengthString(m_UpdateTotalCompressedLength), progress,
                                               GetByteLengthString(speed))
                     : std::string();
    if (UpdateResourceForm* form = m_UpdateResourceForm.Get()) form->SetProgress(progress, description);
}

void ProcedureUpdateResources::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    // The flag is set by the completion callback and not by counting successes, so the updater
    // alone decides when the update is done.
    if (m_UpdateResourcesComplete) ChangeState<ProcedurePreload>(owner);
}

void ProcedureUpdateResources::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    // Runs on a shutdown as well as on a normal change of state. The handle can be empty, for
    // example when the player quits from the mobile data dialog before any view was made.
    if (UpdateResourceForm* form = m_UpdateResourceForm.Get()) form->Owner().Destroy();
    // An empty handle makes StartUpdateResources build a new view if this procedure is entered
    // again.
    m_UpdateResourceForm.Reset();
    ProcedureBase::OnLeave(owner, isShutdown);
}

}  // namespace OrvelKit
