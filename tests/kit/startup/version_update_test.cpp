// The updatable resource mode against a small local HTTP server: the version
// document, the version list and checked resource downloads; a forced update;
// corrupted files refused; failures reported. Plus the texts and the list rules.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "config/data_rows.h"
#include "kit/builtin_data_component.h"
#include "kit/json_text_helper.h"
#include "kit/startup_procedures.h"
#include "kit/update_resource_form.h"
#include "platform/engine/application.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/resource_updater.h"
#include "startup_rig.h"

namespace {

using OrvelKit::GameInstance;
using StartupTest::Rig;
using StartupTest::TestLogin;

// The fixture writes a build information file into a temporary package, publishes documents on a
// local server and starts a Rig over both. Frames then run until TestLogin or a reported failure,
// and the tests judge the run by the procedures entered, the log, the files in the read-write
// folder and the server's hit counts. WriteBuildInfo and Publish have to come before Start, since
// the start-up chain reads what they leave behind. The server answers on its own threads, so its
// bodies and counts are shared under a mutex. The plain tests at the end call the parsers and text
// helpers without a scene.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Serves fixed bodies by path on 127.0.0.1; a missing path answers 404.
class UpdateServer {
public:
    // Binding happens before the thread starts, so the port is known and Base() is usable as soon
    // as the constructor returns. The wait lets the server reach its running state, which stop()
    // in the destructor relies on; it gives up after ten seconds.
    UpdateServer() {
        server_.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            // Counted before the lookup, so a request that ends in 404 is a hit too.
            ++hits_[request.path];
            auto it = bodies_.find(request.path);
            if (it == bodies_.end()) {
                response.status = 404;
                return;
            }
            response.set_content(it->second, "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running() && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
    }
    ~UpdateServer() {
        // Stopping makes listen_after_bind return, and only then can the join finish. The thread
        // must be joined before the members its handler uses are destroyed.
        server_.stop();
        thread_.join();
    }
    // Takes effect from the next request. An empty body is still an entry, so its path answers
    // with zero bytes and not with 404.
    void Set(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        bodies_[path] = std::move(body);
    }
    // A path that was never requested gets an entry of 0 here, so asking about it is fine.
    int Hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, std::string> bodies_;
    std::map<std::string, int> hits_;
};

// The version list describes body, while the server may send servedBody; a difference between the
// two plays a damaged download.
struct Resource {
    std::string folder, name, body;
    std::string servedBody;  // what the server sends; the body when empty
};

class Updatable : public ::testing::Test {
public:
    // The process id keeps test processes running at the same time out of each other's folder.
    // Clearing it first removes what an interrupted run with the same id may have left, and the
    // reset gives each test the default application state.
    Updatable()
        : data(std::filesystem::temp_directory_path() / ("orvel_update_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data / "package" / "Configs");
        Engine::Application::Reset();
    }
    ~Updatable() override {
        // Undoes settings such as the network reachability, which would otherwise reach the next
        // test in this process.
        Engine::Application::Reset();
        std::filesystem::remove_all(data);
    }

    // The package: the sample data plus a build information naming the test server.
    void WriteBuildInfo(bool withUrl = true) {
        // The internal game version here is 1 and Publish announces 2. In the check address {0}
        // stands for the platform folder, so on Linux the request goes to
        // /version/Linux/Version.json. Without withUrl the key is left out entirely.
        nlohmann::json info = {{"GameVersion", "0.1.0"}, {"InternalGameVersion", 1}, {"AndroidAppUrl", appUrl}};
        if (withUrl) info["CheckVersionUrl"] = server.Base() + "/version/{0}/Version.json";
        std::ofstream(data / "package" / "Configs" / "BuildInfo.json") << info.dump();
    }
    // Publishes the resources, the list and the version document so that they agree: lengths and
    // hashes come from the same bytes that are served, except where a resource has its own
    // servedBody. Tests that need a mismatch overwrite a path with Set afterwards.
    void Publish(const std::vector<Resource>& resources, int version = 2, bool force = false) {
        nlohmann::json list = {{"InternalResourceVersion", version}, {"Resources", nlohmann::json::array()}};
        for (const Resource& r : resources) {
            list["Resources"].push_back({{"Folder", r.folder},
                                         {"Name", r.name},
                                         {"Length", r.body.size()},
                                         {"Sha256", Framework::Sha256Hex(Bytes(r.body))}});
            server.Set("/res/" + r.folder + "/" + r.name, r.servedBody.empty() ? r.body : r.servedBody);
        }
        // Dumped once and reused, because the length and hash in the version document must belong
        // to exactly the text served.
        const std::string text = list.dump();
        server.Set("/res/VersionList.json", text);
        // The prefix ends in a backslash and res, yet the files are served under /res, so a
        // download succeeds only if the client turns the backslash round. The list is sent
        // uncompressed, hence equal plain and compressed values.
        nlohmann::json doc = {{"ForceUpdateGame", force},
                              {"LatestGameVersion", "0.2.0"},
                              {"InternalGameVersion", 2},
                              {"InternalResourceVersion", version},
                              {"UpdatePrefixUri", server.Base() + "\\res"},
                              {"VersionListLength", text.size()},
                              {"VersionListHashCode", Framework::Crc32HashCode(Bytes(text))},
                              {"VersionListCompressedLength", text.size()},
                              {"VersionListCompressedHashCode", Framework::Crc32HashCode(Bytes(text))}};
        server.Set("/version/Linux/Version.json", doc.dump());
    }
    // Giving package folders keeps the rig from filling in its own, so the sample folders are
    // added here behind the test package. Downloads land in data/rw, which outlives the rig and
    // lets a second Start find them.
    std::unique_ptr<Rig> Start() {
        OrvelKit::StartupSceneOptions options;
        options.packageFolders = {data / "package"};
        for (const auto& f : StartupTest::SampleFolders()) options.packageFolders.push_back(f);
        options.readWriteFolder = data / "rw";
        if (!withBuildInfo) options.buildInfoAsset = "Assets/GameMain/Configs/Missing.json";
        auto rig = std::make_unique<Rig>(std::move(options));
        GameInstance::WebRequest();
        return rig;
    }
    // Only the middle of the chain depends on the update path; two names in the middle give six in
    // all.
    std::vector<std::string> Chain(std::initializer_list<const char*> middle) {
        std::vector<std::string> out{"ProcedureLaunch", "ProcedureSplash"};
        out.insert(out.end(), middle.begin(), middle.end());
        out.insert(out.end(), {"ProcedurePreload", "TestLogin"});
        return out;
    }

    std::filesystem::path data;
    UpdateServer server;
    // Copied into the package by WriteBuildInfo, so a test that changes it must do so first.
    std::string appUrl = "http://127.0.0.1:1/app/orvel.apk";
    bool withBuildInfo = true;
};

TEST_F(Updatable, DownloadsTheVersionListAndEveryMissingResourceCheckedThenPreloads) {
    WriteBuildInfo();
    const Resource extra{"Configs", "Extra.txt", "extra resource\n", ""};
    const Resource tip{"Localization", "Tips.xml", std::string(3000, 'x'), ""};
    // Two of these are absent from the package and the third differs from the shipped file, which
    // makes the three updates looked for in the log. Its empty body is listed with length 0 and
    // the hash of no bytes.
    Publish({extra, tip, {"DataTables", "Scene.bytes", "", ""}});
    // The shipped Scene.bytes is listed with another hash: the download replaces it.
    auto rig = Start();
    rig->RunUntil([&] { return rig->Is<TestLogin>(); });
    // The streamed text is evaluated only when the assertion fails, that is, when there is a
    // failure to dereference.
    ASSERT_FALSE(rig->Failure()) << *rig->Failure();
    EXPECT_EQ(rig->Sequence(), Chain({"ProcedureCheckVersion", "ProcedureUpdateVersion", "ProcedureCheckResources",
                                      "ProcedureUpdateResources"}));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Info, "Updatable resource mode detected."));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Info, "'3' resources need to update"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Info, "Update resources complete with no errors."));
    std::ifstream in(data / "rw" / "Configs" / "Extra.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), extra.body);
    EXPECT_TRUE(std::filesystem::exists(data / "rw" / "VersionList.json"));
    EXPECT_EQ(rig->Get<OrvelKit::ProcedureUpdateResources>().Form(), nullptr);  // destroyed on leaving
    // These values are passed between procedures through the owner and have to be gone once they
    // were used.
    EXPECT_FALSE(rig->Owner().HasData("UpdateResourceCount"));
    EXPECT_FALSE(rig->Owner().HasData("VersionListLength"));
    // The replaced Scene.bytes is empty now, so the scene table loaded with no rows.
    EXPECT_EQ(GameInstance::DataTable()->GetDataTable<OrvelKit::DRScene>()->Count(), 0u);

    // A second run with the same version: the list and resources are current.
    rig.reset();
    // The first rig is gone before this one is built, as both would be reached through
    // GameInstance. The read-write folder stays, so the saved list makes this run skip the version
    // update and the downloads.
    auto again = Start();
    again->RunUntil([&] { return again->Is<TestLogin>(); });
    ASSERT_FALSE(again->Failure()) << *again->Failure();
    EXPECT_EQ(again->Sequence(), Chain({"ProcedureCheckVersion", "ProcedureCheckResources"}));
    // Still one hit after two runs: the second fetched neither the list nor the resource.
    EXPECT_EQ(server.Hits("/res/VersionList.json"), 1);
    EXPECT_EQ(server.Hits("/res/Configs/Extra.txt"), 1);
}

TEST_F(Updatable, ACorruptedResourceIsRefusedAfterItsRetriesAndNeverWritten) {
    WriteBuildInfo();
    // Both texts are 16 bytes long, so the length matches and only the hash can tell them apart.
    Publish({{"Configs", "Extra.txt", "the real content", "the evil content"}});
    auto rig = Start();
    rig->RunUntil([&] { return rig->Is<TestLogin>(); });
    ASSERT_TRUE(rig->Failure());
    EXPECT_EQ(*rig->Failure(), "Update resources complete with errors.");
    // The count covers all requests, the first one included, so there is no extra attempt beyond
    // it.
    EXPECT_EQ(server.Hits("/res/Configs/Extra.txt"), Framework::ResourceUpdater::kDefaultRetryCount);
    EXPECT_FALSE(std::filesystem::exists(data / "rw" / "Configs" / "Extra.txt"));
    // Further frames show that the procedure stays where it failed and does not move on to
    // preload.
    rig->world.RunFrames(3);
    // An early failed attempt is logged as information, and the one that uses up the retries as an
    // error.
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "retry count '3'"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Info, "retry count '1'"));
    EXPECT_TRUE(rig->Is<OrvelKit::ProcedureUpdateResources>());
}

TEST_F(Updatable, AForcedUpdateOpensTheAppAddressAndStaysInTheVersionCheck) {
    WriteBuildInfo();
    Publish({}, 2, true);
    auto rig = Start();
    rig->RunUntil([&] { return Engine::Log::Contains("Forced update: opening"); });
    // More frames after the log line give the procedure the chance to leave, which it must not
    // take.
    rig->world.RunFrames(5);
    EXPECT_FALSE(rig->Failure());
    EXPECT_TRUE(rig->Is<OrvelKit::ProcedureCheckVersion>());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Info, "takes its confirming branch"));
    EXPECT_TRUE(Engine::Log::Contains(appUrl));
    // The version list is not even requested once an update of the game itself is forced.
    EXPECT_EQ(server.Hits("/res/VersionList.json"), 0);
}

TEST_F(Updatable, AForcedUpdateWithoutAnAppAddressOpensNothing) {
    // Must precede WriteBuildInfo, which writes the address into the package.
    appUrl.clear();
    WriteBuildInfo();
    Publish({}, 2, true);
    auto rig = Start();
    rig->RunUntil([&] { return Engine::Log::Contains("has no app address"); });
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "has no app address"));
    EXPECT_FALSE(Engine::Log::Contains("Forced update: opening"));
}

TEST_F(Updatable, ACarrierNetworkTakesTheConfirmingBranchAndDownloads) {
    WriteBuildInfo();
    Publish({{"Configs", "Extra.txt", "over mobile data", ""}});
    // Set after the fixture's reset and before the start, so the whole chain sees a carrier
    // network.
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    auto rig = Start();
    rig->RunUntil([&] { return rig->Is<TestLogin>(); });
    ASSERT_FALSE(rig->Failure()) << *rig->Failure();
    EXPECT_TRUE(Engine::Log::Contains("takes its confirming branch"));
    EXPECT_TRUE(std::filesystem::exists(data / "rw" / "Configs" / "Extra.txt"));
}

TEST_F(Updatable, FailuresStopStartUpWithAReport) {
    struct Case {
        const char* what;
        std::function<void(Updatable&)> arrange;
        const char* reported;
    };
    // The order matters: bodies on the server stay from case to case, so the missing version
    // document has to come before the first case that sets one.
    const Case cases[] = {
        {"no build information", [](Updatable& t) { t.withBuildInfo = false; }, "Can not check version: the build information"},
        {"no check address", [](Updatable& t) { t.WriteBuildInfo(false); }, "Can not check version"},
        {"version document missing", [](Updatable& t) { t.WriteBuildInfo(); }, "Check version failure"},
        {"version document unreadable",
         [](Updatable& t) {
             t.WriteBuildInfo();
             t.server.Set("/version/Linux/Version.json", "{not json");
         },
         "Parse VersionInfo failure."},
        {"version list with a wrong hash",
         [](Updatable& t) {
             t.WriteBuildInfo();
             t.Publish({});
             // The same text Publish serves for an empty list, plus one trailing space. It is
             // still valid JSON, so only the length and hash checks can refuse it.
             t.server.Set("/res/VersionList.json", R"({"InternalResourceVersion":2,"Resources":[]} )");
         },
         "Update version list from"},
        {"version list naming a path",
         [](Updatable& t) {
             t.WriteBuildInfo();
             // From data/rw/Configs the name climbs two folders to data/escape.txt, the file
             // checked for after every case. The list's own hash is right, so the refusal comes
             // from the name.
             t.Publish({{"Configs", "../../escape.txt", "x", ""}});
         },
         "Resource name '../../escape.txt' is refused."},
        {"resource missing on the server",
         [](Updatable& t) {
             t.WriteBuildInfo();
             t.Publish({{"Configs", "Extra.txt", "x", ""}});
             // The path still answers, with zero bytes where the list promises one.
             t.server.Set("/res/Configs/Extra.txt", "");
         },
         "Update resources complete with errors."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so files and the flag left by the previous case are put
        // back first; a list saved earlier could otherwise change the path taken.
        std::filesystem::remove_all(data / "rw");
        std::filesystem::remove(data / "package" / "Configs" / "BuildInfo.json");
        withBuildInfo = true;
        c.arrange(*this);
        auto rig = Start();
        // A failure ends the run as well, so a refused case does not wait for the deadline.
        rig->RunUntil([&] { return rig->Is<TestLogin>(); });
        ASSERT_TRUE(rig->Failure());
        EXPECT_NE(rig->Failure()->find(c.reported), std::string::npos) << *rig->Failure();
        EXPECT_FALSE(rig->Is<TestLogin>());
        EXPECT_FALSE(std::filesystem::exists(data / "escape.txt"));
    }
}

TEST(VersionList, RefusesNamesAndFoldersThatLeaveTheAssetRoot) {
    const std::string hash(64, 'a');
    // Builds a list that is valid apart from the given folder and name, so they alone decide the
    // result. The extra braces make Resources an array of one object.
    auto list = [&](std::string folder, std::string name) {
        return nlohmann::json{{"InternalResourceVersion", 1},
                              {"Resources", {{{"Folder", folder}, {"Name", name}, {"Length", 1}, {"Sha256", hash}}}}}
            .dump();
    };
    struct Case {
        std::string folder, name;
        bool ok;
    };
    // A folder may contain slashes but a name may not, in either direction. Two dots are refused
    // anywhere in a name, even in x..y, and an absolute folder or an empty name is refused too.
    for (const Case& c : {Case{"DataTables", "Scene.bytes", true}, Case{"UI/Forms", "a.txt", true},
                          Case{"DataTables", "a/b.txt", false}, Case{"DataTables", "a\\b.txt", false},
                          Case{"DataTables", "..", false}, Case{"DataTables", "x..y", false},
                          Case{"..", "a.txt", false}, Case{"/etc", "passwd", false}, Case{"A/../..", "a.txt", false},
                          Case{"DataTables", "", false}}) {
        std::string error;
        EXPECT_EQ(Framework::ParseVersionList(list(c.folder, c.name), error).has_value(), c.ok)
            << c.folder << " " << c.name << ": " << error;
    }
    std::string error;
    // The hash has 2 digits where SHA-256 takes 64; the other fields are in order.
    EXPECT_FALSE(Framework::ParseVersionList(R"({"InternalResourceVersion":1,"Resources":[{"Folder":"A","Name":"b","Length":1,"Sha256":"00"}]})", error));
    EXPECT_FALSE(Framework::ParseVersionList("[]", error));
    // A version out of int's range is refused, not wrapped.
    auto versioned = [&](const char* version) {
        return fmt::format(R"({{"InternalResourceVersion":{0},"Resources":[]}})", version);
    };
    EXPECT_TRUE(Framework::ParseVersionList(versioned("2147483647"), error));
    // 4294967297 is 2^32 + 1 and would become 1 if it were cut to 32 bits.
    EXPECT_FALSE(Framework::ParseVersionList(versioned("4294967297"), error));
    EXPECT_FALSE(Framework::ParseVersionList(versioned("1.5"), error));
    // The standard test value of SHA-256 for abc, and below it the CRC-32 check value for
    // 123456789. That one is above int's range, so as a signed hash code it is negative:
    // -873187034.
    EXPECT_EQ(Framework::Sha256Hex(Bytes("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Framework::Crc32HashCode(Bytes("123456789")), static_cast<std::int32_t>(0xCBF43926u));
}

TEST(VersionTexts, ByteLengthsPlatformFoldersAndVersionDocuments) {
    struct Case {
        std::int64_t bytes;
        const char* text;
    };
    // The unit is chosen before rounding: 1048575 bytes is just under 1 MB, so it stays in KB and
    // rounds up to 1024.00. In the same way INT64_MAX, just under 8 * 2^60, reads 8.00 EB. Below
    // 1024 no decimals are shown.
    for (const Case& c : {Case{0, "0 Bytes"}, Case{1023, "1023 Bytes"}, Case{1024, "1.00 KB"}, Case{1536, "1.50 KB"},
                          Case{(1 << 20) - 1, "1024.00 KB"}, Case{1 << 20, "1.00 MB"},
                          Case{std::int64_t{3} << 30, "3.00 GB"}, Case{std::int64_t{1} << 40, "1.00 TB"},
                          Case{std::int64_t{1} << 50, "1.00 PB"}, Case{std::int64_t{1} << 60, "1.00 EB"},
                          Case{INT64_MAX, "8.00 EB"}})
        EXPECT_EQ(OrvelKit::GetByteLengthString(c.bytes), c.text) << c.bytes;

    using Engine::RuntimePlatform;
    EXPECT_EQ(OrvelKit::PlatformFolder(RuntimePlatform::Android), "Android");
    EXPECT_EQ(OrvelKit::PlatformFolder(RuntimePlatform::IPhonePlayer), "IOS");
    EXPECT_EQ(OrvelKit::PlatformFolder(RuntimePlatform::WindowsEditor), "Windows");
    EXPECT_EQ(OrvelKit::PlatformFolder(RuntimePlatform::OSXPlayer), "MacOS");
    EXPECT_EQ(OrvelKit::PlatformFolder(RuntimePlatform::LinuxPlayer), "Linux");

    EXPECT_FALSE(OrvelKit::ParseVersionInfo("not json"));
    EXPECT_FALSE(OrvelKit::ParseVersionInfo(R"({"ForceUpdateGame": "yes"})"));
    // Keys left out do not refuse a document; a key that is present with the wrong type does, as
    // the line above shows.
    const auto info = OrvelKit::ParseVersionInfo(R"({"ForceUpdateGame": true, "InternalResourceVersion": 7})");
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->ForceUpdateGame);
    EXPECT_EQ(info->InternalResourceVersion, 7);
}

TEST(VersionDocuments, AnIntegerKeyOfTheWrongKindOrRangeRefusesTheDocument) {
    Engine::ScopedLogCapture log;
    for (const char* body : {R"({"VersionListHashCode": 33333333333333333333})", R"({"VersionListLength": 2147483648})",
                             R"({"InternalResourceVersion": 1.9})", R"({"InternalGameVersion": true})",
                             R"({"VersionListCompressedLength": "12"})"}) {
        EXPECT_FALSE(OrvelKit::ParseVersionInfo(body)) << body;
        // Puts the same bad value under a BuildInfo key: the text after the colon and space,
        // closing brace included, is appended, so 1.9} completes the document. Each body therefore
        // needs exactly one space after its only colon.
        EXPECT_FALSE(OrvelKit::JsonTextHelper::ToObject<OrvelKit::BuildInfo>(
            std::string(R"({"InternalGameVersion": )") + (body + std::string_view(body).find(':') + 2)))
            << body;
    }
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "VersionInfo: key 'VersionListHashCode'"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "BuildInfo: key 'InternalGameVersion'"));
    // Both ends of int's range are accepted, one step inside the values refused above.
    const auto info = OrvelKit::ParseVersionInfo(R"({"VersionListHashCode": -2147483648, "VersionListLength": 2147483647})");
    ASSERT_TRUE(info);
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied.
    EXPECT_EQ(info->VersionListHashCode, -2147483647 - 1);
    EXPECT_EQ(info->VersionListLength, 2147483647);
    const auto build = OrvelKit::JsonTextHelper::ToObject<OrvelKit::BuildInfo>(R"({"InternalGameVersion": 12})");
    ASSERT_TRUE(build);
    EXPECT_EQ(build->InternalGameVersion, 12);
}

}  // namespace
