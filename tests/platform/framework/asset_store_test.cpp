/*
 * Checks how an AssetStore maps asset paths to files below its folders and refuses paths that
 * would leave them. RelativePath strips the "Assets/GameMain/" prefix, or returns no value and
 * fills the error string. The read tests lay out temporary folders and build a store over them.
 * Files of one name with different contents show which folder answered.
 */
#include "platform/framework/asset_store.h"

#include <gtest/gtest.h>

#include "tests/platform/framework/asset_folder.h"

using Framework::AssetMode;
using Framework::AssetStore;
using FrameworkTest::AssetFolder;

TEST(AssetStoreTest, RefusesPathsOutsideTheRoot) {
    // Joined from pieces because a plain literal with a zero inside would end there when turned
    // into a string; the view taken from it in the loop keeps the full length.
    const std::string nul = std::string("Assets/GameMain/a") + '\0' + "b.txt";
    for (std::string_view path : std::initializer_list<std::string_view>{"DataTables/Scene.txt", "Assets/Other/x.txt", "Assets/GameMain/",
                                  "Assets/GameMain//etc/passwd", "Assets/GameMain/../secret.txt",
                                  "Assets/GameMain/DataTables/../../x", "Assets/GameMain/./x.txt",
                                  "Assets/GameMain/a\\..\\b.txt", "Assets/GameMain/C:/x.txt", "Assets/GameMain/a//b.txt",
                                  "Assets/GameMain/a/", "/Assets/GameMain/x.txt", "assets/gamemain/x.txt",
                                  nul}) {
        std::string error;
        EXPECT_FALSE(AssetStore::RelativePath(path, error).has_value()) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    std::string error;
    EXPECT_EQ(AssetStore::RelativePath("Assets/GameMain/DataTables/Scene.txt", error), "DataTables/Scene.txt");
    // Two dots are refused only as a whole segment; inside a longer name such as "a..b" or "..c"
    // they pass.
    EXPECT_EQ(AssetStore::RelativePath("Assets/GameMain/a..b/..c", error), "a..b/..c");
}

TEST(AssetStoreTest, ReadsFromThePackageFoldersInOrder) {
    AssetFolder source, build, outside;
    source.Write("Configs/DefaultConfig.txt", "source");
    source.Write("DataTables/Scene.txt", "text");
    build.Write("Configs/DefaultConfig.txt", "build");
    // The explicit length 3 keeps the zero byte, which would otherwise end the string after one
    // byte.
    build.Write("DataTables/Scene.bytes", std::string("\x01\x00\xff", 3));
    outside.Write("secret.txt", "secret");
    AssetStore store({source.Path(), build.Path()});
    EXPECT_EQ(store.Mode(), AssetMode::Package);

    std::string error;
    EXPECT_EQ(store.ReadText("Assets/GameMain/Configs/DefaultConfig.txt", error), "source");
    EXPECT_EQ(store.ReadText("Assets/GameMain/DataTables/Scene.txt", error), "text");
    EXPECT_EQ(store.ReadBytes("Assets/GameMain/DataTables/Scene.bytes", error),
              (std::vector<std::uint8_t>{0x01, 0x00, 0xff}));

    EXPECT_FALSE(store.ReadBytes("Assets/GameMain/DataTables/Missing.txt", error));
    EXPECT_NE(error.find("Assets/GameMain/DataTables/Missing.txt"), std::string::npos) << error;
    EXPECT_FALSE(store.ReadBytes("Assets/GameMain/DataTables", error)) << "a folder is no asset";
    // Both folders sit directly in the temp directory, so this path would reach a real file if
    // ".." were followed. The failure therefore comes from the path check and not from a missing
    // file.
    const std::string escape = "Assets/GameMain/../" + outside.Path().filename().string() + "/secret.txt";
    EXPECT_FALSE(store.ReadBytes(escape, error));
    EXPECT_FALSE(store.Exists(escape));
}

TEST(AssetStoreTest, UpdatableModeReadsTheReadWriteFolderFirst) {
    AssetFolder package, readWrite;
    package.Write("Configs/DefaultConfig.txt", "shipped");
    package.Write("DataTables/Scene.txt", "shipped table");
    readWrite.Write("Configs/DefaultConfig.txt", "updated");
    AssetStore store({package.Path()});
    store.UseReadWriteFolder(readWrite.Path());
    EXPECT_EQ(store.Mode(), AssetMode::Updatable);

    std::string error;
    EXPECT_EQ(store.ReadText("Assets/GameMain/Configs/DefaultConfig.txt", error), "updated");
    EXPECT_EQ(store.ReadText("Assets/GameMain/DataTables/Scene.txt", error), "shipped table");
    // The updated file is still on disk here, so getting "shipped" shows that its folder is no
    // longer consulted.
    store.UsePackageOnly();
    EXPECT_EQ(store.ReadText("Assets/GameMain/Configs/DefaultConfig.txt", error), "shipped");
}
