// The kernel's id hash and the frameworks' registration operations, on
// records of the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "maxon/kernel.h"
#include "maxon/system.h"
#include "vorlisk_host/kernel.h"

namespace {

using maxon::EntityBase;
using FLAGS = EntityBase::FLAGS;
using TYPE = EntityBase::TYPE;

// The records hold flags and kinds as plain integers, so the scoped enumerators are cast before a
// comparison.
constexpr uint32_t Flags(FLAGS flags) { return static_cast<uint32_t>(flags); }
constexpr int32_t Kind(TYPE kind) { return static_cast<int32_t>(kind); }

// The length sits above bit 44 and a base 31 sum of the bytes below it. For "abc" that is 3 << 44
// plus 97 * 961 + 98 * 31 + 99 = 96354, which is 0x17862.
static_assert(maxon::IdHash("abc") == 0x300000017862, "the hash is a constant expression");

// The frameworks' hash and the host kernel's, which must agree.
TEST(IdHash, FollowsTheKernelsRule) {
  // The framework names show the length as well: "net.maxon.core.framework" has 24 characters, so
  // its hash begins with 0x18. In the wrapping case 2^20 + 1 bytes leave a length of 1, while the
  // sum still runs over every byte.
  const struct {
    std::string text;
    uint64_t hash;
  } cases[] = {
      {"", 0},
      {"abc", 0x300000017862},
      {"\xE9", 0x1000000000E9},  // the byte counts as 233
      // the length wraps at 2^20 bytes
      {std::string((1 << 20) + 1, 'a'), 0x10559F000061},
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
  for (const auto& [text, hash] : cases) {
    // Cut to 40 characters, or a failure in the wrapping case would print a million letters.
    SCOPED_TRACE(text.substr(0, 40));
    // The frameworks' hash reads up to the terminating NUL and the host's takes a std::string, so
    // a case with a NUL inside its text would give the two different inputs.
    EXPECT_EQ(maxon::IdHash(text.c_str()), hash);
    EXPECT_EQ(vorlisk_host::IdHash(text), hash);
  }
}

// Zero records, as the library's statics are when it is mapped. Registering
// a module entity pushes it onto this process's g_maxon: the list is put
// back afterwards.
class Records : public ::testing::Test {
 protected:
  // module_ is destroyed with the fixture, so a list head left pointing at it would dangle for the
  // next test that registers a module.
  void TearDown() override { g_maxon.modules = modules_; }

  maxon::ModuleEntity module_{};
  maxon::TranslationUnitEntity unit_{};
  maxon::TranslationUnitEntity other_{};

 private:
  // Read while the fixture is constructed, before the test body registers anything. Saving the
  // head is enough, because a module is pushed in front and the older entries are not relinked.
  maxon::ModuleEntity* modules_ = g_maxon.modules;
};

// The id starts after the last forward slash if the name has one, and otherwise after the last
// backslash. So "a/b\\main.cpp" gives "b\\main.cpp", although a backslash comes later, and a name
// without either is taken whole.
TEST_F(Records, UnitEntityTakesTheFileNameOfItsName) {
  const struct {
    const char* name;
    const char* id;
  } cases[] = {
      {"register.cpp", "register.cpp"},       {"generated/register.cpp", "register.cpp"},
      {"source/shapes/cube.cpp", "cube.cpp"}, {"a\\b\\c\\main.cpp", "main.cpp"},
      {"a\\b\\main.cpp", "main.cpp"},         {"a\\b/main.cpp", "main.cpp"},
      {"a/b\\main.cpp", "b\\main.cpp"},       {"[reflection registration]", "[reflection registration]"},
  };
  for (const auto& [name, id] : cases) {
    SCOPED_TRACE(name);
    maxon::TranslationUnitEntity unit{};
    maxon::ModuleEntity module{};
    EXPECT_EQ(maxon::RegisterUnitEntity(&unit, &module, name, FLAGS::REGISTRATION_UNIT), &unit);
    EXPECT_EQ(unit.base.kind, Kind(TYPE::TRANSLATION_UNIT));
    // 0x201 is definition and constructed, which registration adds by itself; the remaining 0x100
    // is the REGISTRATION_UNIT passed in.
    EXPECT_EQ(unit.base.flags, 0x301u);
    EXPECT_STREQ(unit.base.id.text, id);
    // Equal end addresses prove that the id is a tail of the caller's own string and not a copy,
    // so the name has to live as long as the unit.
    EXPECT_EQ(unit.base.id.text + std::char_traits<char>::length(unit.base.id.text),
              name + std::char_traits<char>::length(name))
        << "the id points into the name";
    EXPECT_EQ(unit.base.id.hash, maxon::IdHash(id));
    EXPECT_EQ(unit.base.owner, &unit);
    EXPECT_EQ(unit.module, &module);
    EXPECT_EQ(module.first_unit, &unit);
  }
}

// A unit may register before its module does. It touches the module's unit list and must leave the
// other fields alone, whatever has been written there already.
TEST_F(Records, UnitsGoInFrontAndLeaveTheModuleAsItWas) {
  const maxon::HashedId frameworks[] = {maxon::MakeHashedId("net.maxon.core.framework")};
  EntityBase declaration{};
  module_.frameworks = frameworks;
  module_.framework_count = 1;
  module_.first_declaration = &declaration;

  maxon::RegisterUnitEntity(&unit_, &module_, "??.cpp", FLAGS::FRAMEWORK_REGISTRATION | FLAGS::NONE);
  maxon::RegisterUnitEntity(&other_, &module_, "register.cpp", FLAGS::REGISTRATION_UNIT);

  // The newest unit is the head: other_, then unit_, then null.
  EXPECT_EQ(module_.first_unit, &other_);
  EXPECT_EQ(other_.next_unit, &unit_);
  EXPECT_EQ(unit_.next_unit, nullptr);
  EXPECT_EQ(unit_.base.flags, 0x2000201u);
  EXPECT_EQ(module_.base.kind, 0) << "the module is not registered by its units";
  EXPECT_EQ(module_.frameworks, frameworks);
  EXPECT_EQ(module_.framework_count, 1u);
  EXPECT_EQ(module_.first_declaration, &declaration);
}

// The module's own registration comes last here, after its units, frameworks and declarations are
// in place, so it must fill in its fields without clearing the record first.
TEST_F(Records, ModuleEntityKeepsWhatWasWrittenIntoIt) {
  const maxon::HashedId frameworks[] = {maxon::MakeHashedId("net.maxon.core.framework")};
  EntityBase declaration{};
  maxon::RegisterUnitEntity(&unit_, &module_, "register.cpp", FLAGS::REGISTRATION_UNIT);
  maxon::RegisterUnitEntity(&other_, &module_, "??.cpp", FLAGS::NONE);
  maxon::FrameworkListHolder holder;
  EXPECT_EQ(&maxon::SetModuleFrameworks(holder, &module_, {frameworks, 1}), &holder);
  module_.first_declaration = &declaration;
  // Taken before the registration, which replaces the head; the new module must link to this one,
  // null or not.
  ModuleEntity* const previous = g_maxon.modules;

  EXPECT_EQ(maxon::RegisterModuleEntity(&module_, "net.vorlisk.test", &unit_, FLAGS::NONE), &module_);

  EXPECT_EQ(module_.base.kind, Kind(TYPE::MODULE));
  EXPECT_EQ(module_.base.flags, 0x201u);
  EXPECT_STREQ(module_.base.id.text, "net.vorlisk.test");
  EXPECT_EQ(module_.base.id.hash, maxon::IdHash("net.vorlisk.test"));
  EXPECT_EQ(module_.base.owner, &unit_);
  // The module is also an entity of the unit it is registered with. That unit had no entities, so
  // the module becomes both its first and its last.
  EXPECT_EQ(unit_.first_entity, &module_.base);
  EXPECT_EQ(unit_.last_entity, &module_.base);
  EXPECT_EQ(g_maxon.modules, &module_);
  EXPECT_EQ(module_.next_module, previous);
  EXPECT_EQ(module_.info, &g_maxon);
  // Passing unit_ as the owner does not reorder the units: other_ registered later and stays at
  // the head.
  EXPECT_EQ(module_.first_unit, &other_);
  EXPECT_EQ(other_.next_unit, &unit_);
  EXPECT_EQ(module_.frameworks, frameworks);
  EXPECT_EQ(module_.framework_count, 1u);
  EXPECT_EQ(module_.first_declaration, &declaration);
}

// Entities keep their registration order, unlike units, declarations and uses, which are pushed in
// front. The unit's last_entity is what the next one is linked behind.
TEST_F(Records, EntitiesAreAppendedWithDefinitionAndConstructed) {
  maxon::RegisterUnitEntity(&unit_, &module_, "[reflection registration]",
                            FLAGS::SYNTHETIC | FLAGS::REFLECTION_REGISTRATION);
  EntityBase first{};
  EntityBase second{};
  const maxon::HashedId id = maxon::MakeHashedId(".reflection");
  EXPECT_EQ(maxon::RegisterEntity(&first, TYPE::DEPENDENCY, id, &unit_, nullptr, FLAGS::HIDDEN), &first);
  maxon::RegisterEntity(&second, TYPE::CLASS, maxon::MakeHashedId("net.vorlisk.second"), &unit_,
                        nullptr, FLAGS::NONE);

  EXPECT_EQ(first.kind, Kind(TYPE::DEPENDENCY));
  // HIDDEN contributes 0x80 to the 0x201 that each entity gets.
  EXPECT_EQ(first.flags, 0x281u);
  // This compares addresses, not characters: the entity keeps the pointer of the id it was given.
  EXPECT_EQ(first.id.text, id.text);
  EXPECT_EQ(first.id.hash, id.hash);
  EXPECT_EQ(first.owner, &unit_);
  EXPECT_EQ(second.flags, 0x201u);
  EXPECT_EQ(unit_.first_entity, &first);
  EXPECT_EQ(first.next, &second);
  EXPECT_EQ(second.next, nullptr);
  EXPECT_EQ(unit_.last_entity, &second);
  EXPECT_STREQ(unit_.base.id.text, "[reflection registration]");

  // A null unit is allowed: the entity joins no unit's list but still gets its flags.
  EntityBase unowned{};
  maxon::RegisterEntity(&unowned, TYPE::CLASS, id, nullptr, nullptr, FLAGS::NONE);
  EXPECT_EQ(unowned.owner, nullptr);
  EXPECT_EQ(unowned.flags, 0x201u);
}

TEST_F(Records, FirstSourcePathReplacesThePlaceholder) {
  maxon::RegisterUnitEntity(&unit_, &module_, "??.cpp", FLAGS::NONE);
  maxon::RegisterUnitEntity(&other_, &module_, "register.cpp", FLAGS::REGISTRATION_UNIT);
  const maxon::HashedId id = maxon::MakeHashedId("net.vorlisk.entity");
  EntityBase entities[4]{};

  maxon::RegisterEntity(&entities[0], TYPE::CLASS, id, &unit_, nullptr, FLAGS::NONE);
  EXPECT_STREQ(unit_.base.id.text, "??.cpp") << "no source path, no name";
  // The mixed separators follow the same rule as a unit's name: the cut is after the forward
  // slash, which leaves "cube.cpp".
  maxon::RegisterEntity(&entities[1], TYPE::CLASS, id, &unit_, "source\\shapes/cube.cpp", FLAGS::NONE);
  EXPECT_STREQ(unit_.base.id.text, "cube.cpp");
  // The hash has to change together with the text, or the id would contradict itself.
  EXPECT_EQ(unit_.base.id.hash, maxon::IdHash("cube.cpp"));
  maxon::RegisterEntity(&entities[2], TYPE::CLASS, id, &unit_, "source/sphere.cpp", FLAGS::NONE);
  EXPECT_STREQ(unit_.base.id.text, "cube.cpp") << "only the first source path names the unit";

  maxon::RegisterEntity(&entities[3], TYPE::CLASS, id, &other_, "source/sphere.cpp", FLAGS::NONE);
  EXPECT_STREQ(other_.base.id.text, "register.cpp") << "a unit with a name of its own keeps it";
}

// Declaring the same id twice links two records; duplicates are not merged. The place supplies
// both the unit that becomes the owner and the module whose declaration list takes the reference.
TEST_F(Records, ReferenceGoesInFrontOfTheDeclarations) {
  maxon::RegisterUnitEntity(&unit_, &module_, "register.cpp", FLAGS::REGISTRATION_UNIT);
  maxon::EntityReference first{};
  maxon::EntityReference second{};
  const maxon::DeclarationPlace place{&unit_, &module_};
  const maxon::HashedId id = maxon::MakeHashedId("net.maxon.class.object");

  EXPECT_EQ(maxon::DeclareEntityReference(&first, TYPE::CLASS, id, place), &first);
  maxon::DeclareEntityReference(&second, TYPE::CLASS, id, place);

  EXPECT_EQ(first.base.kind, Kind(TYPE::CLASS));
  // The definition flag is absent, which tells a reference from an entity registered with
  // RegisterEntity.
  EXPECT_EQ(first.base.flags, Flags(FLAGS::CONSTRUCTED));
  EXPECT_STREQ(first.base.id.text, "net.maxon.class.object");
  EXPECT_EQ(first.base.owner, &unit_);
  EXPECT_EQ(first.target, nullptr);
  EXPECT_EQ(module_.first_declaration, &second.base);
  EXPECT_EQ(second.base.next, &first.base);
  EXPECT_EQ(first.base.next, nullptr);
  EXPECT_EQ(unit_.first_entity, nullptr) << "a reference is no entity of its unit";
}

// The same entity can be used twice by one unit, and each use keeps its own record and option.
TEST_F(Records, UseGoesInFrontOfTheUnitsUses) {
  maxon::RegisterUnitEntity(&unit_, &module_, "register.cpp", FLAGS::REGISTRATION_UNIT);
  // Left as a zero record and not declared, since the use is checked for this address and not for
  // what is in it.
  maxon::EntityReference reference{};
  maxon::EntityUse first{};
  maxon::EntityUse second{};

  EXPECT_EQ(maxon::RegisterEntityUse(&first, &reference.base, &unit_, "maxon/objectbase", 0), &first);
  maxon::RegisterEntityUse(&second, &reference.base, &unit_, "maxon/objectbase", 7);

  EXPECT_EQ(first.entity, &reference.base);
  EXPECT_EQ(first.used_id, nullptr);
  EXPECT_STREQ(first.source, "maxon/objectbase");
  EXPECT_EQ(first.option, 0);
  EXPECT_EQ(second.option, 7);
  EXPECT_EQ(unit_.first_use, &second);
  EXPECT_EQ(second.next, &first);
  EXPECT_EQ(first.next, nullptr);
}

}  // namespace
