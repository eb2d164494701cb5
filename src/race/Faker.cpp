/*
 * Fills its own name list from a fixed table when constructed and, at every enable, sends a
 * separately drawn name to each channel that is set. Draws read the instance's list, so changing
 * that list alters what can come up without touching the shared table.
 */
#include "race/Faker.h"

#include "engine/Random.h"

const std::array<std::string_view, Faker::kPoolSize>& Faker::NamePool() {
  // The array is static and its views point at string literals, so the returned reference stays
  // valid for the whole run. More than kPoolSize entries would not compile; fewer would leave
  // empty names at the end.
  static constexpr std::array<std::string_view, kPoolSize> kNames = {
      "Aria",       "Isabella",  "Sophia",   "Emma",      "Olivia",    "Mia",       "Ava",      "Lily",
      "Harper",     "Zoe",       "Emily",    "Grace",     "Chloe",     "Luna",      "Nora",     "Violet",
      "Lucy",       "Stella",    "Hazel",    "Amelia",    "Ruby",      "Aurora",    "Scarlett", "Penelope",
      "Evangeline", "Seraphina", "Elara",    "Celeste",   "Ophelia",   "Bianca",    "Felicity", "Juniper",
      "Calista",    "Lyra",      "Marigold", "Aurora",    "Serenity",  "Ember",     "Azura",    "Iris",
      "Selene",     "Freya",     "Astrid",   "Seraphine", "Elowen",    "Isolde",    "Rowan",    "Sable",
      "Yara",       "Briar",     "Liam",     "Noah",      "Ethan",     "Aiden",     "Jackson",  "Mason",
      "Oliver",     "Elijah",    "Benjamin", "Henry",     "Alexander", "Samuel",    "James",    "Daniel",
      "Caleb",      "William",   "Owen",     "Theodore",  "Harrison",  "Sebastian", "Xavier",   "Levi",
      "Gabriel",    "Nathaniel", "Isaac",    "Ezra",      "Silas",     "Jonah",     "Adrian",   "Elias",
      "Asher",      "Finn",      "Jasper",   "Beckett",   "Orion",     "Atticus",   "Grayson",  "Maximus",
      "Orion",      "Dante",     "Kieran",   "Declan",    "Lucian",    "Thaddeus",  "Ronan",    "Magnus",
      "Landon",     "Griffin",   "Dorian",   "Finley",
  };
  return kNames;
}

Faker::Faker() : fakeCharactersNames(NamePool().begin(), NamePool().end()) {}

void Faker::OnEnable() {
  // An emptied list raises nothing, since there would be no valid index to draw.
  if (fakeCharactersNames.empty()) return;
  const int count = static_cast<int>(fakeCharactersNames.size());
  for (const auto& ref : m_StringEventChannelSOs) {
    Vorning::StringEventChannelSO* channel = ref.Get();
    if (!channel) continue;
    // The index must stay below count: with 100 names, 0 to 99.
    channel->RaiseEvent(fakeCharactersNames[static_cast<std::size_t>(engine::Random::Range(0, count))]);
  }
}
