#include "LongDemoNames.h"

#include <array>

#include "DemoCatalog.h"
#include "UserStore.h"

namespace {

// Pieces of one character set each; the emoji are single code points, so a cut between pieces' characters
// never splits one.
constexpr std::array<const char*, 8> kFiller{
    "·乡村振兴公益行动",  " Hope for Every Child 🌱",   "守护童年与梦想🎓",       " Sunshine & Care Alliance 🌈",
    "爱心助学·温暖同行💖", " Clean Water Initiative 🚀", "关爱留守儿童成长计划🐼", " Community Health Partners 🌟"};

bool startsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

size_t characterCount(const std::string& text) {
    size_t count = 0;
    for (char byte : text) count += startsCharacter(byte) ? 1 : 0;
    return count;
}

// The first `count` characters of the text.
std::string firstCharacters(const std::string& text, size_t count) {
    size_t seen = 0;
    for (size_t index = 0; index < text.size(); ++index) {
        if (startsCharacter(text[index]) && seen++ == count) return text.substr(0, index);
    }
    return text;
}

}  // namespace

std::string LongDemoNames::lengthened(const std::string& name, size_t variant) {
    std::string result = name;
    for (size_t piece = variant; characterCount(result) < kLength; ++piece) result += kFiller[piece % kFiller.size()];
    // The last character marks the end, so that a name shown whole can be told from one cut.
    return firstCharacters(result, kLength - 1) + "\u2705";
}

void LongDemoNames::apply(DemoCatalog& catalog, UserStore& users) {
    catalog.lengthenNames([](const std::string& name, size_t variant) { return lengthened(name, variant); });
    size_t variant = 0;
    for (const std::string& phone :
         {UserStore::demoPhone, std::string("13900000001"), UserStore::lockedPhone, UserStore::suspendedPhone}) {
        auto user = users.userWithPhone(phone);
        if (!user) continue;
        const std::string longName = lengthened(user->name, variant++);
        users.changeUser(user->id, {}, [&longName](DemoUser& account) {
            account.name = longName;
            return true;
        });
    }
}
