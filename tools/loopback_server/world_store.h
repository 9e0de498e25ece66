// The loopback server's saved world: one SQLite database (WAL journal, one
// transaction for each change) holding the notice board and the player's
// state across runs. Its schema version is the database's user_version; an
// older save is brought up to date step by step when it is opened.
//
// Adding world state (a new field or record list):
//   1. the field in PlayerState (loopback_world.h), read from the world file
//      in loopback_world.cpp (the world's operator== then sees its changes);
//   2. one SchemaStep appended to Steps() in world_store.cpp with the next
//      version: `ddl` creates its table or adds its column, `save` writes the
//      field from a World, `load` reads it back. Opening a save made before the
//      step runs the ddl and then its save with the world file, so an old save
//      takes the field's value from the world file;
//   3. a case in tests/tools/loopback_server/world_store_test.cpp: a save at
//      the version before opens, takes the seeded value and keeps a change.
// A released step is never edited: changing a stored field is a new step.
#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "tools/loopback_server/loopback_world.h"

struct sqlite3;

namespace Loopback {

// One version of the schema: what it adds and how its part of the world is kept.
struct SchemaStep {
    int version;                                    // user_version once the step has run
    const char* ddl;                                // creates its tables or adds its columns
    bool (*save)(sqlite3* db, const World& world);  // writes its part of world
    bool (*load)(sqlite3* db, World& world);        // reads it back; false (logged) when damaged
};

class WorldStore {
public:
    // Every step, in version order.
    static std::span<const SchemaStep> Steps();

    // Opens the save at path, creating it from seed when the file does not
    // exist; an older save is migrated, its new fields taken from seed. Nothing
    // (with a logged error naming the file) when it cannot be opened, fails its
    // check, or was written by a newer build.
    static std::unique_ptr<WorldStore> Open(const std::string& path, const World& seed) {
        return Open(path, seed, Steps());
    }
    static std::unique_ptr<WorldStore> Open(const std::string& path, const World& seed,
                                            std::span<const SchemaStep> steps);
    ~WorldStore();
    WorldStore(const WorldStore&) = delete;
    WorldStore& operator=(const WorldStore&) = delete;

    // The saved world as it was opened.
    const World& Loaded() const { return loaded_; }
    // Replaces the saved state with world in one transaction; false (logged) when it fails.
    bool Save(const World& world);
    const std::string& Path() const { return path_; }

    // The version a save has once it is up to date.
    static int LatestVersion();
    // The save's user_version, or nothing when it cannot be read (tests and tools).
    static std::optional<int> VersionOf(const std::string& path);
    // Writes a fresh save of world with the steps up to version (a save of an older build).
    static bool CreateAtVersion(const std::string& path, const World& world, int version);

private:
    WorldStore() = default;
    sqlite3* db_ = nullptr;
    std::string path_;
    World loaded_;
    std::span<const SchemaStep> steps_;
};

}  // namespace Loopback
