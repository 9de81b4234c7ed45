// What the module declares to the host's kernel while it loads: the built
// module file in a fresh stand-in host, read before any call of c4d_main.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "vorlisk_host/host.h"
#include "vorlisk_host/kernel.h"

namespace {

using vorlisk_host::Declarations;
using vorlisk_host::Entity;
using vorlisk_host::Module;
using vorlisk_host::Unit;
using FLAGS = EntityBase::FLAGS;
using TYPE = EntityBase::TYPE;

// The records hold their kind as a plain int32_t, so the enum value goes through this both when a
// test compares a record and when it fills one.
constexpr int32_t Kind(TYPE kind) { return static_cast<int32_t>(kind); }

constexpr std::string_view MODULE_ID = "net.vorlisk.vorlisk";

// Whether the operating system still holds the library mapped.
bool IsMapped(const std::filesystem::path& file) {
#if defined(_WIN32)
  // This lookup takes no reference on the library, so there is nothing to give back afterwards.
  return GetModuleHandleW(file.wstring().c_str()) != nullptr;
#else
  // RTLD_NOLOAD yields a handle only for a library that is already loaded, but that handle counts
  // as one more reference. Without the dlclose below, asking the question would itself keep the
  // library mapped, and the check after Unload would fail.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
#endif
}

// The hash is recomputed from the id's text, so a record whose two halves disagree fails even if
// the text is right. Owners are compared by address: for a record that owns itself, callers pass
// the record's own address.
void ExpectEntity(const Entity& entity, TYPE kind, std::string_view id, uint32_t flags,
                  const void* owner) {
  SCOPED_TRACE(std::string(id));
  EXPECT_EQ(entity.kind, Kind(kind));
  EXPECT_EQ(entity.id, id);
  EXPECT_EQ(entity.hash, vorlisk_host::IdHash(id));
  EXPECT_EQ(entity.flags, flags);
  EXPECT_EQ(entity.owner, owner);
}

class Registration : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running. The bodies can therefore index the
  // modules 0 to 3 without checking the size again.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(host_.Load(VORLISK_MODULE_FILE, error)) << error;
    ASSERT_EQ(declarations().modules.size(), 4u);
  }

  // Asks the host on each call, so after a second Load it gives what that load declared. A test
  // that compares across an unload copies what it needs first.
  const Declarations& declarations() const { return host_.declarations(); }
  // The module list from its head: math, core, cinema, then the module.
  const Module& Framework(std::size_t index) const { return declarations().modules[index]; }
  // Relies on the size check in SetUp, since back() of an empty list is undefined. With four
  // modules this is index 3.
  const Module& Vorlisk() const { return declarations().modules.back(); }

  vorlisk_host::Host host_;
};

TEST_F(Registration, FrameworksStandInFrontOfTheModuleEntity) {
  const std::string_view ids[] = {"net.maxon.math.framework", "net.maxon.core.framework",
                                  "net.maxon.c4d.cinema.framework"};
  // The order of ids is the order of the list, which runs backwards from registration: cinema
  // registers first of the three and stands last of them, math registers last and stands at the
  // head.
  for (std::size_t i = 0; i < std::size(ids); ++i) {
    const Module& framework = Framework(i);
    ASSERT_EQ(framework.units.size(), 1u) << ids[i];
    const Unit& registration = framework.units[0];
    // Ownership ends at the unit: the framework's entity is owned by its single unit, and that
    // unit, checked below, owns itself. The unit's flags 0x301 are the entity's 0x201 plus 0x100,
    // the registration unit bit.
    ExpectEntity(framework.entity, TYPE::MODULE, ids[i], 0x201, registration.entity.address);
    EXPECT_EQ(framework.info, host_.module_info());
    EXPECT_TRUE(framework.frameworks.empty());
    ExpectEntity(registration.entity, TYPE::TRANSLATION_UNIT, "register.cpp", 0x301,
                 registration.entity.address);
    // The link has to hold both ways: the unit points at its module, and the unit's entity list
    // holds that same module record, not a copy.
    EXPECT_EQ(registration.module, framework.entity.address);
    ASSERT_EQ(registration.entities.size(), 1u) << ids[i];
    EXPECT_EQ(registration.entities[0].address, framework.entity.address);
  }
  EXPECT_EQ(Vorlisk().entity.id, MODULE_ID) << "the module entity is the last in the list";
  EXPECT_TRUE(host_.misuses().empty()) << host_.misuses().front();
}

TEST_F(Registration, ModuleHoldsItsFiveUnitsLatestFirst) {
  const Module& module = Vorlisk();
  ASSERT_EQ(module.units.size(), 5u);
  const struct {
    std::string_view id;
    uint32_t flags;
  } units[] = {
      {"??.cpp", 0x201},                     // main
      {"??.cpp", 0x201},                     // vorlisk
      {"[reflection registration]", 0x8400201},
      {"register.cpp", 0x301},
      {"??.cpp", 0x2000201},                 // the framework registration
  };
  // Beyond 0x201, the flags tell what a unit is for: 0x2000201 adds 0x2000000 for the framework
  // registration, and 0x8400201 adds 0x8000000 and 0x400000 for the synthetic reflection
  // registration.
  for (std::size_t i = 0; i < module.units.size(); ++i) {
    const Unit& unit = module.units[i];
    SCOPED_TRACE(i);
    ExpectEntity(unit.entity, TYPE::TRANSLATION_UNIT, units[i].id, units[i].flags, unit.entity.address);
    EXPECT_EQ(unit.module, module.entity.address);
  }

  // Index 3 is the module's own register.cpp, the unit that owns the module entity, just as each
  // framework is owned by its single unit.
  const Unit& registration = module.units[3];
  ExpectEntity(module.entity, TYPE::MODULE, MODULE_ID, 0x201, registration.entity.address);
  EXPECT_EQ(module.info, host_.module_info());
  ASSERT_EQ(registration.entities.size(), 1u);
  EXPECT_EQ(registration.entities[0].address, module.entity.address);

  const Unit& reflection = module.units[2];
  ASSERT_EQ(reflection.entities.size(), 1u);
  // 0x281 is 0x201 plus 0x80, the hidden bit.
  ExpectEntity(reflection.entities[0], TYPE::DEPENDENCY, ".reflection", 0x281, reflection.entity.address);

  // The other units hold code but register no entities. The module's own declarations are empty
  // too, because the class reference it declares hangs on the core framework.
  for (const std::size_t empty : {0, 1, 4}) EXPECT_TRUE(module.units[empty].entities.empty()) << empty;
  EXPECT_TRUE(module.declarations.empty());
}

TEST_F(Registration, UsesPointAtTheObjectClassReferenceOfTheCoreFramework) {
  const Module& core = Framework(1);
  ASSERT_EQ(core.entity.id, "net.maxon.core.framework");
  ASSERT_EQ(core.declarations.size(), 1u);
  // The module's generated register.cpp declares this reference, yet it is listed under the core
  // framework and owned by that framework's unit. Its flags 0x1 lack the definition bit 0x200, and
  // its target is still null after the load.
  const vorlisk_host::Declaration& reference = core.declarations[0];
  ExpectEntity(reference.entity, TYPE::CLASS, "net.maxon.class.object", 0x1,
               core.units.back().entity.address);
  EXPECT_EQ(reference.target, nullptr);
  EXPECT_TRUE(Framework(0).declarations.empty());
  EXPECT_TRUE(Framework(2).declarations.empty());

  const Module& module = Vorlisk();
  // main, vorlisk and register use the class; the other two units use nothing.
  for (const std::size_t using_unit : {0, 1, 3}) {
    SCOPED_TRACE(using_unit);
    const Unit& unit = module.units[using_unit];
    ASSERT_EQ(unit.uses.size(), 1u);
    // A use names either an entity or an id, not both. Here it is the entity, by the address of
    // the one shared reference record, so used_id has to read as empty.
    EXPECT_EQ(unit.uses[0].entity, reference.entity.address);
    EXPECT_EQ(unit.uses[0].entity_id, "net.maxon.class.object");
    EXPECT_EQ(unit.uses[0].used_id, "");
    EXPECT_EQ(unit.uses[0].source, "maxon/objectbase");
    EXPECT_EQ(unit.uses[0].option, 0);
  }
  EXPECT_TRUE(module.units[2].uses.empty());
  EXPECT_TRUE(module.units[4].uses.empty());
}

TEST_F(Registration, ModuleDeclaresItsNineFrameworksInOrder) {
  // These are the frameworks the module names, which are more than the three that stand as modules
  // in the list.
  const std::vector<vorlisk_host::Framework>& frameworks = Vorlisk().frameworks;
  const struct {
    std::string_view id;
    uint64_t hash;
  } expected[] = {
      {"net.maxon.c4d.cinema.framework", 0x1E459D5288338},
      {"net.maxon.command.framework", 0x1B33B6CAEF2DF},
      {"net.maxon.core.framework", 0x1854B7897C12B},
      {"net.maxon.crypt.framework", 0x19473E549E242},
      {"net.maxon.image.framework", 0x196923C2B89EF},
      {"net.maxon.math.framework", 0x181770E28A954},
      {"net.maxon.mesh_misc.framework", 0x1D6325F08A2D2},
      {"net.maxon.modeling_geom.framework", 0x2145E1852CB76},
      {"net.maxon.python.framework", 0x1A409F731DB28},
  };
  // The sizes have to agree before the loop, which would otherwise read past the end of expected.
  ASSERT_EQ(frameworks.size(), std::size(expected));
  for (std::size_t i = 0; i < frameworks.size(); ++i) {
    EXPECT_EQ(frameworks[i].id, expected[i].id);
    // The hash is compared with a written value, not with IdHash, so a change to the hash function
    // shows here even if the module and the host changed alike.
    EXPECT_EQ(frameworks[i].hash, expected[i].hash) << expected[i].id;
  }
}

// The trace of the load: every registration call in the order it ran, with
// what g_maxon's two numbers read when it did.
TEST_F(Registration, RegistrationRunsFirstAndGMaxonIsConstructedLast) {
  // The order matters beyond the files: steps 3 and 7 both work on the module's record, so its
  // frameworks are set before it is registered. Likewise step 6 declares the reference in the core
  // framework, whose own registration comes only at step 15.
  const struct {
    LoadOperation operation;
    std::string_view id;
    std::string_view file;
  } expected[] = {
      {LOAD_REGISTER_UNIT_ENTITY, "??.cpp", "generated/register.cpp"},
      {LOAD_REGISTER_UNIT_ENTITY, "register.cpp", "generated/register.cpp"},
      {LOAD_REGISTER_ENTITY_USE, "", "generated/register.cpp"},
      {LOAD_SET_MODULE_FRAMEWORKS, "", "generated/register.cpp"},
      {LOAD_REGISTER_UNIT_ENTITY, "[reflection registration]", "generated/register.cpp"},
      {LOAD_REGISTER_ENTITY, ".reflection", "generated/register.cpp"},
      {LOAD_DECLARE_ENTITY_REFERENCE, "net.maxon.class.object", "generated/register.cpp"},
      {LOAD_REGISTER_MODULE_ENTITY, MODULE_ID, "generated/register.cpp"},
      {LOAD_REGISTER_UNIT_ENTITY, "??.cpp", "source/vorlisk.cpp"},
      {LOAD_REGISTER_ENTITY_USE, "", "source/vorlisk.cpp"},
      {LOAD_REGISTER_UNIT_ENTITY, "??.cpp", "source/main.cpp"},
      {LOAD_REGISTER_ENTITY_USE, "", "source/main.cpp"},
      {LOAD_REGISTER_UNIT_ENTITY, "register.cpp", "frameworks/cinema/src/register.cpp"},
      {LOAD_REGISTER_MODULE_ENTITY, "net.maxon.c4d.cinema.framework", "frameworks/cinema/src/register.cpp"},
      {LOAD_REGISTER_UNIT_ENTITY, "register.cpp", "frameworks/core/src/register.cpp"},
      {LOAD_REGISTER_MODULE_ENTITY, "net.maxon.core.framework", "frameworks/core/src/register.cpp"},
      {LOAD_REGISTER_UNIT_ENTITY, "register.cpp", "frameworks/math/src/register.cpp"},
      {LOAD_REGISTER_MODULE_ENTITY, "net.maxon.math.framework", "frameworks/math/src/register.cpp"},
      {LOAD_CONSTRUCT_MODULE_INFO, "", "frameworks/core/src/module_info.cpp"},
  };
  const std::vector<vorlisk_host::LoadStep>& load = declarations().load;
  // The count and the list are checked separately: both have to be 19, so a count that runs ahead
  // of the steps held fails too.
  EXPECT_EQ(declarations().load_calls, std::size(expected));
  ASSERT_EQ(load.size(), std::size(expected));
  for (std::size_t i = 0; i < load.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(load[i].operation, expected[i].operation);
    EXPECT_EQ(load[i].id, expected[i].id);
    EXPECT_EQ(load[i].file, expected[i].file);
    // Zero holds for the last step as well, because it is recorded before the construction sets
    // the numbers. Registration thus works on a g_maxon that is still zeroed memory.
    EXPECT_EQ(load[i].compatible_version, 0u);
    EXPECT_EQ(load[i].api_version, 0u);
  }

  // The calls filled the records that the lists hold.
  const Module& module = Vorlisk();
  // The indexes pair a step with a list position, and units run in opposite directions: step 0
  // filled the unit at index 4, step 10 the one at index 0.
  EXPECT_EQ(load[0].record, module.units[4].entity.address);
  EXPECT_EQ(load[1].record, module.units[3].entity.address);
  EXPECT_EQ(load[2].record, module.units[3].uses[0].address);
  EXPECT_EQ(load[3].record, module.entity.address);
  EXPECT_EQ(load[4].record, module.units[2].entity.address);
  EXPECT_EQ(load[5].record, module.units[2].entities[0].address);
  EXPECT_EQ(load[6].record, Framework(1).declarations[0].entity.address);
  EXPECT_EQ(load[7].record, module.entity.address);
  EXPECT_EQ(load[8].record, module.units[1].entity.address);
  EXPECT_EQ(load[9].record, module.units[1].uses[0].address);
  EXPECT_EQ(load[10].record, module.units[0].entity.address);
  EXPECT_EQ(load[11].record, module.units[0].uses[0].address);
  EXPECT_EQ(load[17].record, Framework(0).entity.address);
  EXPECT_EQ(load[18].record, host_.module_info());

  // The construction set the numbers and the id, and left the module list
  // with the last framework registered at its head.
  const ModuleInfo& info = *host_.module_info();
  EXPECT_EQ(info.compatible_version, 2023904u);
  EXPECT_EQ(info.api_version, 2024500u);
  // The registrations hung their records on this list before g_maxon was constructed. A
  // constructor that cleared the pointer would lose all four modules.
  EXPECT_EQ(info.modules, Framework(0).entity.address);
  EXPECT_EQ(std::string_view(info.id.text), MODULE_ID);
  EXPECT_EQ(info.id.hash, vorlisk_host::IdHash(MODULE_ID));
}

TEST_F(Registration, UnloadingUnmapsAndLoadingAgainRegistersAlike) {
  // The text is taken before the unload and holds no addresses, so it can be compared with a
  // second load that may be mapped elsewhere.
  const std::string first = vorlisk_host::FormatDeclarations(declarations());
  const std::vector<vorlisk_host::LoadStep> firstLoad = declarations().load;
  // Without this check, a path the loader does not recognise would make the check after the unload
  // pass for the wrong reason.
  ASSERT_TRUE(IsMapped(VORLISK_MODULE_FILE));

  // Static constructors run again only if the library really leaves the process. If it stayed
  // mapped, the second load would find the old records and a g_maxon already filled.
  host_.Unload();
  EXPECT_FALSE(IsMapped(VORLISK_MODULE_FILE)) << "the library stayed mapped: its statics are not fresh";

  std::string error;
  ASSERT_TRUE(host_.Load(VORLISK_MODULE_FILE, error)) << error;
  EXPECT_EQ(vorlisk_host::FormatDeclarations(declarations()), first);
  const std::vector<vorlisk_host::LoadStep>& load = declarations().load;
  ASSERT_EQ(load.size(), firstLoad.size());
  for (std::size_t i = 0; i < load.size(); ++i) {
    // The record addresses are left out of the comparison, since a new mapping may place them
    // differently.
    EXPECT_EQ(load[i].operation, firstLoad[i].operation) << i;
    EXPECT_EQ(load[i].id, firstLoad[i].id) << i;
    // Zero again shows that g_maxon started afresh: a kept one would read 2023904 here.
    EXPECT_EQ(load[i].compatible_version, 0u) << i;
  }
  EXPECT_EQ(host_.module_info()->compatible_version, 2023904u);
  EXPECT_TRUE(host_.misuses().empty()) << host_.misuses().front();
}

// What vorlisk-host --declarations prints for the module, hashes included.
TEST_F(Registration, PrintsTheModulesDeclarationsForAPerson) {
  const std::string text = vorlisk_host::FormatDeclarations(declarations());
  // The raw string is compared character by character, including indentation and the line break at
  // its end.
  const std::string expected =
      R"(module "net.vorlisk.vorlisk" 0x133126968B99D: MODULE (9), flags 0x201 DEFINITION|CONSTRUCTED, owner "register.cpp"
  frameworks:
    "net.maxon.c4d.cinema.framework" 0x1E459D5288338
    "net.maxon.command.framework" 0x1B33B6CAEF2DF
    "net.maxon.core.framework" 0x1854B7897C12B
    "net.maxon.crypt.framework" 0x19473E549E242
    "net.maxon.image.framework" 0x196923C2B89EF
    "net.maxon.math.framework" 0x181770E28A954
    "net.maxon.mesh_misc.framework" 0x1D6325F08A2D2
    "net.maxon.modeling_geom.framework" 0x2145E1852CB76
    "net.maxon.python.framework" 0x1A409F731DB28
  declarations: none
  unit "??.cpp" 0x60006F0F8295: TRANSLATION_UNIT (8), flags 0x201 DEFINITION|CONSTRUCTED, its own owner
    uses CLASS "net.maxon.class.object" from "maxon/objectbase", option 0
  unit "??.cpp" 0x60006F0F8295: TRANSLATION_UNIT (8), flags 0x201 DEFINITION|CONSTRUCTED, its own owner
    uses CLASS "net.maxon.class.object" from "maxon/objectbase", option 0
  unit "[reflection registration]" 0x1921C5FFB86EA: TRANSLATION_UNIT (8), flags 0x8400201 SYNTHETIC|REFLECTION_REGISTRATION|DEFINITION|CONSTRUCTED, its own owner
    entity ".reflection" 0xB0E66FA80AD9: DEPENDENCY (11), flags 0x281 HIDDEN|DEFINITION|CONSTRUCTED, owner "[reflection registration]"
  unit "register.cpp" 0xC7339A248FD8: TRANSLATION_UNIT (8), flags 0x301 REGISTRATION_UNIT|DEFINITION|CONSTRUCTED, its own owner
    entity "net.vorlisk.vorlisk" 0x133126968B99D: MODULE (9), flags 0x201 DEFINITION|CONSTRUCTED, owner "register.cpp"
    uses CLASS "net.maxon.class.object" from "maxon/objectbase", option 0
  unit "??.cpp" 0x60006F0F8295: TRANSLATION_UNIT (8), flags 0x2000201 FRAMEWORK_REGISTRATION|DEFINITION|CONSTRUCTED, its own owner
)";
  // The frameworks are printed first. Since the module is the last in the list, its part runs from
  // here to the end of the text.
  const std::size_t start = text.find("module \"net.vorlisk.vorlisk\"");
  ASSERT_NE(start, std::string::npos) << text;
  EXPECT_EQ(text.substr(start), expected);
  // This line belongs to the core framework's part, ahead of the cut, so it is looked for in the
  // whole text.
  EXPECT_NE(text.find("    reference \"net.maxon.class.object\" 0x165DA70DD8E31: CLASS (6), flags 0x1 "
                      "CONSTRUCTED, owner \"register.cpp\", unresolved\n"),
            std::string::npos)
      << text;
}

// The host's kernel reads what a module hands it without trusting it: a bad
// hash and a list that loops are reported, and the read ends.
TEST(DeclarationReader, ReportsWhatTheKernelCannotTakeForGranted) {
  // The records are built by hand, each with one flaw. The unit's next_unit is itself, the
  // shortest possible loop, and its use sets neither an entity nor an id.
  TranslationUnitEntity unit{};
  unit.base.kind = Kind(TYPE::TRANSLATION_UNIT);
  unit.base.id = {"??.cpp", 0x60006F0F8295};
  unit.base.owner = &unit;
  unit.next_unit = &unit;
  EntityUse use{};
  use.source = "maxon/objectbase";
  unit.first_use = &use;
  ModuleEntity module{};
  module.base.kind = Kind(TYPE::MODULE);
  // Bit 43 is clear in the true hash, so setting it is sure to change the value: 0x133126968B99D
  // becomes 0x13B126968B99D.
  module.base.id = {"net.vorlisk.vorlisk", vorlisk_host::IdHash("net.vorlisk.vorlisk") | (uint64_t{1} << 43)};
  module.first_unit = &unit;
  ModuleInfo info{};
  info.modules = &module;

  std::vector<std::string> misuses;
  const Declarations read = vorlisk_host::ReadDeclarations(info, misuses);

  ASSERT_EQ(read.modules.size(), 1u);
  // The looping unit is kept once: the reader stops when it meets the same record again, after
  // adding it the first time.
  EXPECT_EQ(read.modules[0].units.size(), 1u);
  // The info was zeroed and given no load trace, which reads as an empty one.
  EXPECT_TRUE(read.load.empty());
  // The order is part of the check and follows the walk: the module's id, then the use inside its
  // unit, then the step to the next unit that finds the loop.
  const std::vector<std::string> expected = {
      "the id \"net.vorlisk.vorlisk\" has the hash 0x13B126968B99D, its text hashes to 0x133126968B99D",
      "a use of the unit ??.cpp names not exactly one of an entity and an id",
      "the unit list of the module net.vorlisk.vorlisk comes back on itself",
  };
  EXPECT_EQ(misuses, expected);
}

// What a module declares is its own text: shown to a person, none of it can
// start a line or reach the terminal as a control.
TEST(DeclarationReader, ShowsTheModulesTextsEscaped) {
  // One text with a line break and an escape sequence serves as the id of the unit, the module,
  // the use and the framework, so each place that prints an id has to escape it.
  const char* id = "net.evil\n\x1b[2Jmodule";
  TranslationUnitEntity unit{};
  unit.base.kind = Kind(TYPE::TRANSLATION_UNIT);
  // The hashes are computed from the hostile text itself, so they match and the reader has nothing
  // to report. The test is about the printing alone.
  unit.base.id = {id, vorlisk_host::IdHash(id)};
  unit.base.owner = &unit;
  EntityUse use{};
  // Only used_id is set and the entity stays null, which makes this a valid use by id.
  use.used_id = id;
  use.source = "a\rb";
  unit.first_use = &use;
  ModuleEntity module{};
  module.base.kind = Kind(TYPE::MODULE);
  module.base.id = {id, vorlisk_host::IdHash(id)};
  module.base.owner = &unit;
  module.first_unit = &unit;
  // The module record holds just a pointer and a count, so this array has to live until the
  // declarations are read.
  const HashedId frameworks[] = {{id, vorlisk_host::IdHash(id)}};
  module.frameworks = frameworks;
  module.framework_count = 1;
  ModuleInfo info{};
  info.modules = &module;

  std::vector<std::string> misuses;
  const std::string text = vorlisk_host::FormatDeclarations(vorlisk_host::ReadDeclarations(info, misuses));

  EXPECT_TRUE(misuses.empty()) << misuses.front();
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos) << text;
  // The doubled backslashes stand for visible characters: the shown text has a backslash and an n
  // for the line break, and the four characters \x1b for the escape.
  const std::string shown = "\"net.evil\\n\\x1b[2Jmodule\"";
  // Searching backwards from position 0 can match only at the start, so this asks whether the text
  // begins with the module's line.
  EXPECT_EQ(text.rfind("module " + shown, 0), 0u) << text;
  // Four spaces, the id and a hash make up the line of a framework. The next two checks cover the
  // owner at a line's end and the use, whose source has its carriage return escaped too.
  EXPECT_NE(text.find("    " + shown + " 0x"), std::string::npos) << text;
  EXPECT_NE(text.find(", owner " + shown + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    uses " + shown + " from \"a\\rb\", option 0\n"), std::string::npos) << text;
}

}  // namespace
