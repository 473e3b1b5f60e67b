// gedgen: writes a synthetic but realistic GEDCOM 5.5 file of about N individuals to standard
// output, for the import and report benchmarks.
//
//   gedgen N [--seed S] [--founders F] [--quiet] > tree.ged
//
// The tree grows generation by generation from F founder couples (default 3, or 1 for very small
// trees): families have 0 to 7 children, most children marry someone from outside the tree, some
// marry a cousin from another line, some marry twice (after a divorce or the death of the first
// spouse). Every individual record precedes every family record, as the import requires, and a
// person who marries twice stands in the file before both spouses, so the marriage numbers come
// out in order.
//
// The founder whose line has the most descendants is always @I1@. A summary goes to standard
// error (unless --quiet): counts, lines, the size of that largest line and the deepest generation.
// The output depends only on N, the seed and the number of founders.
//
// With --full the file holds what a real file of a genealogy program holds besides: GEDCOM 5.5.1
// in UTF-8, names with their GIVN and SURN parts, more kinds of events (occupations with a date
// and place, residences, other events with a TYPE), places with MAP/LATI/LONG coordinates,
// citations (SOUR with PAGE, QUAY and DATA/DATE/TEXT) under events and records, source records
// kept in a repository, shared NOTE records and pointers to them, inline notes continued with
// CONT and CONC, pedigrees under FAMC, associations, and media objects with links to them. The
// tree and the lines written without --full are the same; the extra lines are drawn from random
// numbers of their own.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace {

// Marks "no person" or "no family" in Person::parentFam, Person::fams, Family::husb/wife and
// LineSummary::founder. main caps N at 30,000,000, far below this value, so no real index can
// equal it.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// Individual treats a person as living when the shifted deathYear lies after this year: it writes
// no death or burial for them and takes their age up to this year.
constexpr int kNow = 2024;     // people whose death year lies after this year are living
// Build shifts every year in the tree by one amount, so that the greatest birth or marriage year
// becomes this one.
constexpr int kLatest = 2022;  // the year of the latest birth or marriage in the tree

// ---------------------------------------------------------------------------------------------
// Random numbers: splitmix64, so the output is the same with every compiler and library.

class Rng {
 public:
  // The seed is the whole starting state, and any value including 0 is accepted. Next adds the
  // increment before mixing, so even seed 0 gives a varied first output.
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  // Each call moves the state on by a fixed odd step and scrambles a copy of it. Unsigned
  // arithmetic wraps by definition, so the sequence depends only on the seed.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // A number in [0, n).
  std::uint32_t Below(std::uint32_t n) {
    // Takes the top 32 bits x and returns (x * n) >> 32, mapping [0, 2^32) onto [0, n) with a
    // multiply instead of a division. Both factors are below 2^32, so the product fits in 64 bits.
    // Example: n = 1000 and x = 2^31 give 500.
    return static_cast<std::uint32_t>(((Next() >> 32) * n) >> 32);
  }

  // A number in [lo, hi].
  int Between(int lo, int hi) {
    // The width is hi - lo + 1, so hi must not be below lo. Example: Between(-6, 3) draws
    // Below(10), giving 0..9, and shifting by -6 gives -6..3.
    return lo + static_cast<int>(Below(static_cast<std::uint32_t>(hi - lo + 1)));
  }

  // True with the given chance in per mille.
  bool PerMille(std::uint32_t chance) { return Below(1000) < chance; }

 private:
  // The only state. Copying an Rng copies its place in the sequence, which is how extra_ is reset
  // for each record by assignment.
  std::uint64_t state_;
};

// Turns two numbers (the run's seed and a record index) into a fresh seed. Each record can then
// draw from a generator of its own, whatever earlier records drew.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
  Rng r(a * 0xD1B54A32D192ED03ULL + b);
  return r.Next();
}

// ---------------------------------------------------------------------------------------------
// Word lists.

constexpr std::array<std::string_view, 64> kMaleNames = {
    "John",      "William", "Thomas",    "James",    "George",   "Henry",   "Richard", "Robert",
    "Edward",    "Charles", "Samuel",    "Joseph",   "Benjamin", "Daniel",  "Walter",  "Arthur",
    "Frederick", "Albert",  "Alfred",    "Ernest",   "Harold",   "Francis", "Peter",   "Matthew",
    "Nicholas",  "Stephen", "Hugh",      "Ralph",    "Roger",    "Simon",   "Edmund",  "Gilbert",
    "Isaac",     "Jacob",   "Nathaniel", "Jonathan", "Michael",  "Andrew",  "Philip",  "Lawrence",
    "Herbert",   "Percy",   "Cecil",     "Leonard",  "Frank",    "Harry",   "Jack",    "Tom",
    "Oliver",    "Luke",    "Mark",      "Paul",     "Timothy",  "Adam",    "Martin",  "Victor",
    "Ambrose",   "Silas",   "Jasper",    "Reuben",   "Abel",     "Caleb",   "Edwin",   "Felix"};

// The list has 64 entries like kMaleNames, matching GivenName's Below(64). Name takes people of
// sex 'U' from this list, since it picks the male list only for 'M'.
constexpr std::array<std::string_view, 64> kFemaleNames = {
    "Mary",   "Elizabeth", "Anne",      "Sarah",   "Margaret", "Jane",     "Catherine", "Alice",
    "Emma",   "Ellen",     "Hannah",    "Martha",  "Susan",    "Eleanor",  "Agnes",     "Grace",
    "Rose",   "Lucy",      "Charlotte", "Harriet", "Louisa",   "Emily",    "Florence",  "Edith",
    "Ada",    "Ethel",     "Dorothy",   "Mabel",   "Violet",   "Ivy",      "Doris",     "Joan",
    "Ruth",   "Esther",    "Rebecca",   "Rachel",  "Judith",   "Abigail",  "Phoebe",    "Lydia",
    "Isabel", "Maud",      "Beatrice",  "Frances", "Amelia",   "Caroline", "Clara",     "Julia",
    "Helen",  "Kate",      "Nora",      "Molly",   "Annie",    "Betty",    "Peggy",     "Nancy",
    "Olive",  "Winifred",  "Hilda",     "Gladys",  "Mildred",  "Bridget",  "Cecily",    "Maria"};

// Person::surname is a uint8_t index into this list, and RandomSurname draws over its size, so it
// must stay below 256 entries.
constexpr std::array<std::string_view, 96> kSurnames = {
    "Abbott",  "Ashdown",  "Barker",    "Bellamy", "Birch",   "Blackwood", "Bramble", "Brook",
    "Burrows", "Carter",   "Chandler",  "Clayton", "Cobb",    "Coleman",   "Cotton",  "Crane",
    "Dale",    "Dawson",   "Denham",    "Drake",   "Dunmore", "Eastwood",  "Elliot",  "Farrow",
    "Fenwick", "Fielding", "Fletcher",  "Ford",    "Fowler",  "Gardner",   "Garland", "Gibbs",
    "Goddard", "Greaves",  "Hale",      "Hartley", "Hawes",   "Heath",     "Hollis",  "Holt",
    "Hooper",  "Hurst",    "Ingram",    "Jarvis",  "Keble",   "Kemp",      "Lacey",   "Lambert",
    "Langley", "Lockwood", "Lowe",      "Marsh",   "Mayhew",  "Mercer",    "Moss",    "Nash",
    "Norris",  "Oakley",   "Osborne",   "Page",    "Parrish", "Pearce",    "Pike",    "Potter",
    "Quill",   "Radley",   "Reeve",     "Ridley",  "Rook",    "Rowe",      "Sadler",  "Sawyer",
    "Sexton",  "Shaw",     "Slade",     "Stanton", "Stokes",  "Swift",     "Tanner",  "Thorne",
    "Tilley",  "Tucker",   "Underwood", "Vance",   "Wade",    "Warren",    "Webb",    "Whitlock",
    "Wilde",   "Winter",   "Woodward",  "Wren",    "Yardley", "Yates",     "Young",   "Abernethy"};

// A place index is town + 48 * region: Place writes place % 48 and place / 48. Sources writes one
// source record per town, @S1@ to @S48@, and every citation points to the source of its place's
// town.
constexpr std::array<std::string_view, 48> kTowns = {
    "Ashbourne Parva", "Brackendale", "Culverton",      "Dunholme",        "Elmstead",
    "Fenwick Cross",   "Glenmoor",    "Harrowfield",    "Ivybridge Magna", "Kettlecombe",
    "Larkhill",        "Millbrook",   "Northwold",      "Oakhollow",       "Pennywell",
    "Quarrydown",      "Rookhaven",   "Saltmarsh",      "Stanmere",        "Thornbury Green",
    "Upperwick",       "Valeford",    "Wrenfield",      "Yarrowby",        "Amberley Heath",
    "Birchcombe",      "Coldharbour", "Dovecote",       "Eastmarsh",       "Foxley",
    "Greywater",       "Hollowell",   "Kingsmere",      "Lowmoor",         "Marlow End",
    "Netherby",        "Old Stow",    "Pebblesford",    "Ravensworth",     "Shepcombe",
    "Tidewell",        "Westerleigh", "Whitby Ferrers", "Alderholt",       "Brightwater",
    "Chalkley",        "Deepdale",    "Fairhaven"};

// 48 towns times 8 regions give 384 places, which fit in the uint16_t place fields.
constexpr std::array<std::string_view, 8> kRegions = {"Dorrshire",      "Wessmoor", "Northmark",
                                                      "Lowland Vale",   "Eastfold", "Harrowshire",
                                                      "Kestrel County", "Westwater"};

// Occupations are drawn uniformly over the list's size, so entries can be added or removed without
// changing any other code.
constexpr std::array<std::string_view, 40> kOccupations = {
    "Farmer",
    "Agricultural Labourer",
    "Blacksmith",
    "Carpenter",
    "Weaver",
    "Miller",
    "Baker",
    "Butcher",
    "Shoemaker",
    "Tailor",
    "Dressmaker",
    "Schoolmaster",
    "Schoolmistress",
    "Clerk",
    "Shopkeeper",
    "Innkeeper",
    "Coal Miner",
    "Stonemason",
    "Bricklayer",
    "Wheelwright",
    "Cooper",
    "Thatcher",
    "Domestic Servant",
    "Laundress",
    "Housekeeper",
    "Gardener",
    "Groom",
    "Carter",
    "Fisherman",
    "Mariner",
    "Railway Porter",
    "Engine Driver",
    "Printer",
    "Solicitor",
    "Physician",
    "Curate",
    "Nurse",
    "Engineer",
    "Post Office Clerk",
    "Master Mariner of the coastal packet boats between the northern ports"};

// Written as TITL for about 1.2 percent of individuals.
constexpr std::array<std::string_view, 12> kTitles = {
    "Sir",  "Dr.",  "Rev.", "Capt.", "Col.", "Lady",
    "Esq.", "Hon.", "Maj.", "Prof.", "Dame", "Baronet of Wrenfield Hall"};

// Only --full writes these, as the TYPE of an EVEN record.
constexpr std::array<std::string_view, 8> kEventTypes = {
    "Military service", "Apprenticeship", "Court case",       "Land purchase",
    "Voyage",           "Election",       "Accident at work", "Freedom of the borough"};

// Drawn uniformly, so the repeated "3" and "2" come up twice as often as "0" or "1".
constexpr std::array<std::string_view, 6> kQualities = {"0", "1", "2", "3", "3", "2"};

// Repositories writes one REPO record per entry, @R1@ to @R6@. Source s points to @R(s % 6 + 1)@.
constexpr std::array<std::string_view, 6> kRecordOffices = {
    "Dorrshire Record Office", "Wessmoor Archives",        "Northmark County Library",
    "Diocesan Registry",       "Eastfold Heritage Centre", "Harrowshire Record Office"};

// Only used for the titles of the OBJE records.
constexpr std::array<std::string_view, 6> kMediaKinds = {
    "Portrait", "Gravestone", "Letter", "Certificate", "House", "Wedding group"};

// Indexed by Date::month, 0 to 11.
constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Used both for inline notes on individuals and for the shared NOTE records, one whole sentence
// per line.
constexpr std::array<std::string_view, 14> kNoteSentences = {
    "The family is listed in the parish register under two spellings of the surname.",
    "Served as churchwarden for several years and signed the vestry minutes.",
    "Emigrated for a time and came back after the death of a brother.",
    "A letter kept by the family mentions a long illness in the winter months.",
    "Witness at the weddings of two of the neighbours.",
    "The will was proved at the county registry and left the cottage to the eldest child.",
    "Named in the enclosure award as holding a strip of the common field.",
    "Recorded in the census as living with a married daughter.",
    "The baptism entry gives the father's trade and the name of the farm.",
    "Moved to the market town when the mill closed.",
    "A family bible gives a birth date that differs from the register by a week.",
    "Remembered for a fine singing voice in the chapel choir.",
    "Apprenticed at fourteen and later took over the workshop.",
    "The grave stone is still readable on the south side of the churchyard."};

// ---------------------------------------------------------------------------------------------
// The tree in memory: only what shapes it; the details of each record are drawn while writing.

struct Person {
  // A founder couple gets bit founderCount_ % 64. A child gets the OR of both parents' bits, so a
  // marriage across lines gives children in both. Outsiders keep 0.
  std::uint64_t lines = 0;  // founder lines this person descends from (bit f = founder couple f)
  // Stays kNone for founders and outsiders. LargestLine uses this to count only people born into
  // the tree.
  std::uint32_t parentFam = kNone;
  // Families in which the person is a spouse. NewFamily lists at most two of them.
  std::array<std::uint32_t, 2> fams = {kNone, kNone};
  int birthYear = 0;
  // Lifespan is 0 to 97 years, so deathYear is never before birthYear. Founders, outsiders and
  // second marriages may move it later or earlier.
  int deathYear = 0;        // after kNow: still living
  // 0 to 383: town + 48 * region.
  std::uint16_t place = 0;  // index into kTowns x kRegions
  std::uint8_t surname = 0;
  std::uint8_t given1 = 0;
  // Name also leaves out a second given name that repeats the first.
  std::uint8_t given2 = 0xFF;  // 0xFF: no second given name
  // The number of entries of fams in use, at most 2.
  std::uint8_t nfams = 0;
  // 0 for founders. A child gets one more than the higher of its parents, capped at 255. An
  // outsider takes their spouse's generation.
  std::uint8_t generation = 0;
  // 'U' for about 0.6 percent of children. Marry skips them, and Individual writes no SEX line for
  // them.
  char sex = 'U';
};

// A family's children are consecutive in people_, from firstChild on: AddChildren appends them in
// one run with no other person in between.
struct Family {
  std::uint32_t husb = kNone;
  std::uint32_t wife = kNone;
  // AddChildren always sets this to the next free index, even when no child follows.
  std::uint32_t firstChild = 0;
  std::uint16_t children = 0;
  int marrYear = 0;
  // Set to the earlier of marrYear + 25 and either spouse's death, but never before marrYear. A
  // second marriage can shorten it further. AddChildren allows a birth up to one year past it.
  int endYear = 0;  // last year children can be born in
  std::uint16_t place = 0;
  // FamilyRecord writes it as "1 DIV Y".
  bool divorced = false;
};

// 48 * 8 = 384, the range drawn from when a place is chosen at random.
constexpr std::uint32_t kPlaces = static_cast<std::uint32_t>(kTowns.size() * kRegions.size());

// Grows the tree in passes of one generation until people_ holds exactly target_ people. Build
// must run before People, Families or FounderCount hold anything.
class TreeBuilder {
 public:
  TreeBuilder(std::uint32_t target, std::uint64_t seed, std::uint32_t founders)
      : target_(target), rng_(seed), founders_(founders) {}

  void Build();

  const std::vector<Person>& People() const { return people_; }
  const std::vector<Family>& Families() const { return families_; }
  std::uint32_t FounderCount() const { return founderCount_; }

 private:
  // Every step that adds a person checks this right before the append. people_ therefore never
  // passes target_, and Build's loop ends with it exactly equal to target_.
  bool Full() const { return people_.size() >= target_; }
  // Appends one person and returns their index. Callers index people_ again after calling it
  // instead of keeping references.
  std::uint32_t NewPerson(char sex, int birthYear, std::uint8_t surname, std::uint16_t place);
  // Appends a family, lists it in each spouse's fams, and returns its index.
  std::uint32_t NewFamily(std::uint32_t husb, std::uint32_t wife, int year, std::uint16_t place);
  void AddFounderCouple(int year, std::vector<std::uint32_t>& fams);
  void AddChildren(std::uint32_t famIndex, std::vector<std::uint32_t>& kids);
  void Marry(std::uint32_t person, std::vector<std::uint32_t>& fams,
             std::array<std::vector<std::uint32_t>, 2>& singles);
  std::uint32_t Outsider(std::uint32_t person, int marrYear);
  int Lifespan();
  std::uint8_t GivenName() { return static_cast<std::uint8_t>(rng_.Below(64)); }
  std::uint8_t RandomSurname() {
    return static_cast<std::uint8_t>(rng_.Below(static_cast<std::uint32_t>(kSurnames.size())));
  }

  std::uint32_t target_;
  Rng rng_;
  std::uint32_t founders_;
  std::uint32_t founderCount_ = 0;
  std::vector<Person> people_;
  std::vector<Family> families_;
};

// r is uniform over 0..999. The bands give 9 percent death at 0 to 4 years, 4 percent at 5 to 19,
// 17 percent at 20 to 54 and 70 percent at 55 to 97.
int TreeBuilder::Lifespan() {
  std::uint32_t r = rng_.Below(1000);
  if (r < 90) return rng_.Between(0, 4);  // died in childhood
  if (r < 130) return rng_.Between(5, 19);
  if (r < 300) return rng_.Between(20, 54);
  return rng_.Between(55, 97);
}

std::uint32_t TreeBuilder::NewPerson(char sex, int birthYear, std::uint8_t surname,
                                     std::uint16_t place) {
  Person p;
  p.sex = sex;
  p.birthYear = birthYear;
  // The lifespan is drawn right after the sex and birth year are fixed, so its draw comes before
  // the given-name draws for every person.
  p.deathYear = birthYear + Lifespan();
  p.surname = surname;
  p.given1 = GivenName();
  // A 35 percent chance of a second given name. It can repeat given1, and Name then writes one
  // name only.
  if (rng_.PerMille(350)) p.given2 = GivenName();
  p.place = place;
  // people_ never outgrows the capacity Build reserves, so this append does not move the vector.
  people_.push_back(p);
  return static_cast<std::uint32_t>(people_.size() - 1);
}

std::uint32_t TreeBuilder::NewFamily(std::uint32_t husb, std::uint32_t wife, int year,
                                     std::uint16_t place) {
  Family f;
  f.husb = husb;
  f.wife = wife;
  f.marrYear = year;
  // A couple can have children for up to 25 years after the marriage.
  int end = year + 25;
  for (std::uint32_t spouse : {husb, wife}) end = std::min(end, people_[spouse].deathYear);
  // Stays at marrYear or later even if a spouse died before the marriage year.
  f.endYear = std::max(end, year);
  f.place = place;
  families_.push_back(f);
  auto index = static_cast<std::uint32_t>(families_.size() - 1);
  for (std::uint32_t spouse : {husb, wife}) {
    Person& p = people_[spouse];
    // A spouse already in two families keeps the new family in Families but does not list it in
    // fams, so no FAMS line is written for it.
    if (p.nfams < p.fams.size()) p.fams[p.nfams++] = index;
  }
  return index;
}

// Both founders of the couple carry the same single line bit. Past 64 couples the bits repeat.
void TreeBuilder::AddFounderCouple(int year, std::vector<std::uint32_t>& fams) {
  // Each draw on its own line: the order in which arguments are evaluated is unspecified.
  const std::uint64_t line = 1ULL << (founderCount_ % 64);
  // Counts every couple begun, including the ones Build adds when all lines have died out.
  ++founderCount_;
  // Husband, wife and their family share this place.
  const auto place = static_cast<std::uint16_t>(rng_.Below(kPlaces));
  const std::uint8_t husbName = RandomSurname();
  const std::uint32_t husb = NewPerson('M', year, husbName, place);
  people_[husb].lines = line;
  // With room for only one more person the couple stops at the husband: he stays unmarried and no
  // family is added. With N = 1, for example, the tree is this one man.
  if (Full()) return;
  // The wife is born between 6 years before and 3 years after the husband.
  const int wifeBorn = year + rng_.Between(-6, 3);
  const std::uint8_t wifeName = RandomSurname();
  const std::uint32_t wife = NewPerson('F', wifeBorn, wifeName, place);
  // Both founders have no parentFam, and LargestLine later finds the husband by his exact bit.
  people_[wife].lines = line;
  // Founders live long enough to found something.
  for (std::uint32_t p : {husb, wife}) {
    Person& founder = people_[p];
    // A founder who would die before 45 is given a new lifespan of 45 to 80. The marriage (22 to
    // 28 years after the husband's birth) then comes before either death, and the child window
    // stays open.
    if (founder.deathYear < founder.birthYear + 45)
      founder.deathYear = founder.birthYear + rng_.Between(45, 80);
  }
  // Only the family index goes to fams, so Build's first pass gives this couple children.
  fams.push_back(NewFamily(husb, wife, year + rng_.Between(22, 28), place));
}

void TreeBuilder::AddChildren(std::uint32_t famIndex, std::vector<std::uint32_t>& kids) {
  // Weights of 0..7 children; about 2.7 on average.
  static constexpr std::array<std::uint32_t, 8> kWeights = {120, 140, 220, 200, 140, 90, 60, 30};
  // r is uniform over 0..999, and the loop subtracts weights until r falls below one. Example: r =
  // 300 becomes 180 after 120, then 40 after 140, and 40 < 220 gives two children. The weights add
  // up to 1000, so the loop always stops by 7.
  std::uint32_t r = rng_.Below(1000);
  std::uint32_t count = 0;
  while (count < 7 && r >= kWeights[count]) r -= kWeights[count++];

  Family& fam = families_[famIndex];
  // Set before any child is appended, so the children that follow occupy firstChild onward.
  fam.firstChild = static_cast<std::uint32_t>(people_.size());
  // The first child comes 1 to 5 years after the marriage: 0 to 2 here, plus 1 to 3 in the loop.
  int year = fam.marrYear + rng_.Between(0, 2);
  const Person& father = people_[fam.husb];
  // Children belong to every line of either parent.
  const std::uint64_t lines = father.lines | people_[fam.wife].lines;
  const std::uint8_t generation = static_cast<std::uint8_t>(
      std::min(255, std::max(father.generation, people_[fam.wife].generation) + 1));
  // Once the tree is full, no further children are born, so a family can end with fewer than the
  // number drawn.
  for (std::uint32_t i = 0; i < count && !Full(); ++i) {
    year += rng_.Between(1, 3);
    // Children stop once the years pass the family's end year by more than one.
    if (year > families_[famIndex].endYear + 1) break;
    // 0.6 percent of children are 'U'. The rest are split evenly between 'M' and 'F'.
    char sex = rng_.PerMille(6) ? 'U' : (rng_.PerMille(500) ? 'M' : 'F');
    // 85 percent of children are born in the family's place, the rest anywhere.
    auto place = static_cast<std::uint16_t>(rng_.PerMille(850) ? families_[famIndex].place
                                                               : rng_.Below(kPlaces));
    // Children take the husband's surname.
    std::uint32_t child = NewPerson(sex, year, people_[families_[famIndex].husb].surname, place);
    Person& c = people_[child];
    c.parentFam = famIndex;
    c.lines = lines;
    c.generation = generation;
    // Now and then a child carries a parent's name.
    if (rng_.PerMille(150)) {
      // Reuses the parent's index into the name list of the child's sex. A child of sex 'U' keeps
      // its own drawn name.
      if (sex == 'M') c.given1 = people_[families_[famIndex].husb].given1;
      if (sex == 'F') c.given1 = people_[families_[famIndex].wife].given1;
    }
    // FamilyRecord writes one CHIL line for each of these, from firstChild on.
    ++families_[famIndex].children;
    // Build passes kids to Marry in birth order.
    kids.push_back(child);
  }
}

// Makes a spouse from outside the tree: the opposite sex, a fresh surname and place, the partner's
// generation, no line bits and no parentFam. LargestLine therefore never counts them as
// descendants.
std::uint32_t TreeBuilder::Outsider(std::uint32_t person, int marrYear) {
  const Person& p = people_[person];
  char sex = p.sex == 'M' ? 'F' : 'M';
  int birth = p.birthYear + (sex == 'M' ? rng_.Between(-2, 6) : rng_.Between(-7, 2));
  // The outsider is at least 17 at the marriage. Example: a woman born in 100 who marries in 121
  // gets a husband born between 98 and 104, and 104 is capped at 104 (121 - 17).
  birth = std::min(birth, marrYear - 17);
  const std::uint8_t surname = RandomSurname();
  const auto place = static_cast<std::uint16_t>(rng_.Below(kPlaces));
  const std::uint32_t spouse = NewPerson(sex, birth, surname, place);
  Person& s = people_[spouse];
  s.generation = people_[person].generation;
  // An outsider who would die by the marriage year lives 1 to 40 years past it instead.
  if (s.deathYear <= marrYear) s.deathYear = marrYear + rng_.Between(1, 40);
  return spouse;
}

// Gives one child of the tree a spouse, and sometimes a second one. Each family made goes into
// fams, so the next pass of Build gives it children.
void TreeBuilder::Marry(std::uint32_t person, std::vector<std::uint32_t>& fams,
                        std::array<std::vector<std::uint32_t>, 2>& singles) {
  const Person& p = people_[person];
  // People of sex 'U' never marry.
  if (p.sex == 'U') return;
  const int death = p.deathYear;
  // Whoever dies before 20 stays unmarried.
  if (death - p.birthYear < 20) return;
  // Men marry at 21 to 34 and women at 18 to 30, and only if the marriage comes before their
  // death.
  const int marrYear = p.birthYear + (p.sex == 'M' ? rng_.Between(21, 34) : rng_.Between(18, 30));
  if (marrYear >= death) return;
  // 17 percent stay single. They join the pool of their sex for this pass, where a later child of
  // the opposite sex may choose them.
  if (rng_.PerMille(170)) {
    singles[p.sex == 'M' ? 0 : 1].push_back(person);
    return;
  }
  const bool male = p.sex == 'M';

  // Once in a while a cousin from another family of the tree, otherwise someone from outside.
  std::uint32_t spouse = kNone;
  auto& pool = singles[male ? 1 : 0];
  // A 4 percent chance of taking the most recent single of the opposite sex. A sibling (same
  // parentFam) is turned down and stays in the pool, and an outsider is taken instead.
  if (!pool.empty() && rng_.PerMille(40)) {
    std::uint32_t candidate = pool.back();
    if (people_[candidate].parentFam != p.parentFam) {
      spouse = candidate;
      pool.pop_back();
    }
  }
  if (spouse == kNone) {
    // No room for an outsider: the person stays unmarried.
    if (Full()) return;
    spouse = Outsider(person, marrYear);
  }
  // The couple lives in the spouse's place 70 percent of the time, otherwise in the person's own.
  const auto place = static_cast<std::uint16_t>(rng_.PerMille(700) ? people_[spouse].place
                                                                   : people_[person].place);
  // NewFamily takes the husband first, so a woman of the tree is passed second.
  std::uint32_t first = male ? NewFamily(person, spouse, marrYear, place)
                             : NewFamily(spouse, person, marrYear, place);
  fams.push_back(first);

  // A second marriage after a divorce or the first spouse's early death.
  if (!rng_.PerMille(120) || Full()) return;
  Family& fam = families_[first];
  // The first marriage ends 2 to 14 years in. Without at least two years of life left after that,
  // there is no second marriage.
  const int end = fam.marrYear + rng_.Between(2, 14);
  if (end >= death - 2) return;
  // No children of the first family are born after it ended.
  fam.endYear = std::min(fam.endYear, end);
  // 35 percent end in divorce. Otherwise the first spouse dies in the year the marriage ends.
  if (rng_.PerMille(350)) {
    fam.divorced = true;
  } else {
    Person& gone = people_[spouse];
    if (gone.nfams > 1) return;  // a cousin who married twice keeps both lives apart
    gone.deathYear = end;
  }
  // The new marriage comes 1 to 3 years after the first one ends, with a new outsider. Outsider
  // makes sure that spouse outlives the wedding year.
  const int again = end + rng_.Between(1, 3);
  std::uint32_t second = Outsider(person, again);
  // Both families of the person go to fams, so both get children in the next pass.
  fams.push_back(male ? NewFamily(person, second, again, place)
                      : NewFamily(second, person, again, place));
}

void TreeBuilder::Build() {
  // people_ never passes target_, so this one reservation covers every append.
  people_.reserve(target_);
  families_.reserve(target_ / 2 + 16);

  // The tree grows on a calendar of its own that starts at year 0; once it is full it is moved
  // so that its latest birth or marriage falls in kLatest, and whoever would die after kNow is
  // still living.
  std::vector<std::uint32_t> fams;
  // All first couples are founded within the first 17 years of the tree's own calendar. Each one
  // stops early once the tree is full.
  for (std::uint32_t f = 0; f < founders_ && !Full(); ++f)
    AddFounderCouple(rng_.Between(0, 16), fams);

  std::vector<std::uint32_t> kids;
  std::vector<std::uint32_t> next;
  // Each pass gives the current generation's families their children, marries those children into
  // next, and makes next the current generation.
  while (!Full()) {
    kids.clear();
    next.clear();
    for (std::uint32_t fam : fams) AddChildren(fam, kids);
    std::array<std::vector<std::uint32_t>, 2> singles;
    for (std::uint32_t kid : kids) Marry(kid, next, singles);
    if (next.empty() && !Full()) {
      // Every line has died out: a new couple settles in and starts a line of its own.
      int year = 0;
      // The new couple marries 25 years after the latest marriage of the generation that died out.
      // With no families left, the year is 0.
      for (std::uint32_t fam : fams) year = std::max(year, families_[fam].marrYear + 25);
      AddFounderCouple(year, next);
    }
    // The swap keeps both vectors' storage for the next pass. Both are cleared at its start.
    fams.swap(next);
  }

  int latest = 0;
  for (const Person& p : people_) latest = std::max(latest, p.birthYear);
  for (const Family& f : families_) latest = std::max(latest, f.marrYear);
  // The shift can be positive or negative. Example: if the latest birth or marriage falls in year
  // 480 of the tree's calendar, every year moves by 1542.
  const int shift = kLatest - latest;
  for (Person& p : people_) {
    // Death years move with everything else, so living or dead is decided only on the shifted
    // years.
    p.birthYear += shift;
    p.deathYear += shift;
  }
  for (Family& f : families_) {
    // End years move too, keeping them comparable with birth and marriage years.
    f.marrYear += shift;
    f.endYear += shift;
  }
}

// ---------------------------------------------------------------------------------------------
// Writing.

class Output {
 public:
  // The buffer is allocated once, at kSize bytes, and text is copied into it until it is full.
  explicit Output(std::FILE* file) : file_(file), buffer_(kSize) {}
  // Writes out whatever is still buffered. Write itself flushes explicitly, so main can check
  // Failed before this runs.
  ~Output() { Flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  Output& operator<<(std::string_view text) {
    // Flushes first when the text does not fit behind what is buffered, so output keeps its order.
    if (used_ + text.size() > buffer_.size()) Flush();
    if (text.size() > buffer_.size()) {
      // Text longer than the whole buffer is written straight through, after the flush above.
      Write(text.data(), text.size());
      return *this;
    }
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
    return *this;
  }

  Output& operator<<(char c) {
    if (used_ == buffer_.size()) Flush();
    buffer_[used_++] = c;
    return *this;
  }

  // 24 chars hold any int64 value (up to 19 digits and a sign). Callers cast to std::int64_t
  // because a plain int would match both this and the char overload by conversion and be
  // ambiguous.
  Output& operator<<(std::int64_t number) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    return *this << std::string_view(digits, static_cast<std::size_t>(result.ptr - digits));
  }

  void Flush() {
    // Every flush goes through Write, so lines_ counts each newline handed to the file.
    if (used_ > 0) Write(buffer_.data(), used_);
    used_ = 0;
  }

  // The number of newlines passed to Write, counted even for bytes written after a failure.
  std::uint64_t Lines() const { return lines_; }
  // Once set it stays set, and Write then skips fwrite.
  bool Failed() const { return failed_; }

 private:
  // 4 MiB.
  static constexpr std::size_t kSize = 4 << 20;

  void Write(const char* data, std::size_t size) {
    // Newlines are counted before writing, so Lines holds the lines written in full once the final
    // flush is done.
    lines_ += static_cast<std::uint64_t>(std::count(data, data + size, '\n'));
    if (!failed_ && std::fwrite(data, 1, size, file_) != size) failed_ = true;
  }

  std::FILE* file_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  std::uint64_t lines_ = 0;
  bool failed_ = false;
};

// RandomDate draws day 1 to 28, so every month has the day, and Later can treat each month as 28
// days long.
struct Date {
  int day;
  int month;  // 0..11
  int year;
};

// Writes the built tree as GEDCOM through an Output. Individual and family records each draw from
// an Rng seeded by the record index, not the file position.
class GedcomWriter {
 public:
  GedcomWriter(const TreeBuilder& tree, std::uint64_t seed, bool full, Output& out)
      : people_(tree.People()), families_(tree.Families()), seed_(seed), full_(full), out_(out) {
    // Starts as the identity: person i is written at position i as @I(i+1)@.
    order_.resize(people_.size());
    for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    xref_ = order_;
  }

  // Puts the founder of the line with the most descendants first, so that it becomes @I1@.
  void PutFirst(std::uint32_t person) {
    // main calls this at most once, before Write, on the identity order. Example with person 5:
    // order_[0] = 5 and order_[5] = 0, xref_[5] = 0 and xref_[0] = 5. Person 5 is written first as
    // @I1@, and person 0 sixth as @I6@.
    std::swap(order_[0], order_[person]);
    xref_[order_[0]] = 0;
    xref_[order_[person]] = person;
  }

  // Writes header, individuals in order_, families, sources, the --full records, then TRLR.
  void Write();

  // The number in the identifier of a person, as written ("@I<number>@").
  std::uint32_t XrefNumber(std::uint32_t person) const { return xref_[person] + 1; }

 private:
  void Header();
  void Individual(std::uint32_t index);
  void FamilyRecord(std::uint32_t index);
  void Sources();
  void Event(std::string_view tag, const Date& date, Rng& r, bool plain, std::uint16_t place);
  void DateValue(const Date& date, Rng& r, bool plain);
  void Place(std::uint16_t place);
  void Note(const Person& p, Rng& r);
  void Changed(Rng& r);
  void Name(const Person& p);
  // Goes through xref_, so the renumbering by PutFirst reaches every pointer: HUSB, WIFE, CHIL and
  // ASSO.
  void PersonRef(std::uint32_t person) {
    out_ << "@I" << static_cast<std::int64_t>(xref_[person] + 1) << '@';
  }
  // Families are numbered in the order Build made them and are never reordered.
  void FamilyRef(std::uint32_t fam) { out_ << "@F" << static_cast<std::int64_t>(fam + 1) << '@'; }
  static Date RandomDate(int year, Rng& r) {
    // A braced initializer evaluates its elements left to right, so the day is always drawn before
    // the month and output is the same on every compiler.
    return Date{r.Between(1, 28), static_cast<int>(r.Below(12)), year};
  }
  static Date Later(Date d, int days) {
    // Months are 28 days long here. Example: day 20 of MAR plus 40 days is 60, then 32 in APR,
    // then day 4 of MAY. DEC rolls over to JAN of the next year.
    d.day += days;
    while (d.day > 28) {
      d.day -= 28;
      if (++d.month == 12) {
        d.month = 0;
        ++d.year;
      }
    }
    return d;
  }

  // --full: the counts of the shared records, from the size of the tree.
  std::uint32_t NoteRecords() const {
    // One shared note per 40 people, at least one. With 1000 people that is @N1@ to @N25@, and
    // NoteRef draws below this count, so every pointer has its record.
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(people_.size() / 40));
  }
  std::uint32_t MediaRecords() const {
    // One media object per 60 people, at least one. 1000 people give @M1@ to @M16@, the range
    // MediaRef draws from.
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(people_.size() / 60));
  }
  void Citation(std::uint16_t place, int level, int year, Rng& x);
  void Coordinates(std::uint16_t place);
  void SharedNotes();
  void MediaObjects();
  void Repositories();
  // level is the GEDCOM level of the NOTE line itself.
  void NoteRef(Rng& x, int level) {
    out_ << static_cast<std::int64_t>(level) << " NOTE @N"
         << static_cast<std::int64_t>(x.Below(NoteRecords()) + 1) << "@\n";
  }
  // Like NoteRef, but for OBJE pointers.
  void MediaRef(Rng& x, int level) {
    out_ << static_cast<std::int64_t>(level) << " OBJE @M"
         << static_cast<std::int64_t>(x.Below(MediaRecords()) + 1) << "@\n";
  }

  const std::vector<Person>& people_;
  const std::vector<Family>& families_;
  std::uint64_t seed_;
  bool full_;
  // Reset at the start of each individual and family record from the seed and the record's index,
  // so its draws within a record depend on nothing else.
  Rng extra_{0};  // --full: the draws of the extra lines of the record being written
  Output& out_;
  std::vector<std::uint32_t> order_;  // file position -> person
  std::vector<std::uint32_t> xref_;   // person -> number in the identifier, less one
};

void GedcomWriter::Write() {
  Header();
  // order_ gives each person's position, so after PutFirst the chosen founder also comes first in
  // the file.
  for (std::uint32_t person : order_) Individual(person);
  for (std::uint32_t fam = 0; fam < families_.size(); ++fam) FamilyRecord(fam);
  Sources();
  if (full_) {
    Repositories();
    SharedNotes();
    MediaObjects();
  }
  out_ << "0 TRLR\n";
  // An explicit flush, so that main sees any write failure in Failed before Output's destructor
  // runs.
  out_.Flush();
}

void GedcomWriter::Header() {
  if (full_) {
    // --full writes GEDCOM 5.5.1 in UTF-8, with a place format and the submitter's address.
    out_ << "0 HEAD\n1 SOUR GEDGEN\n2 NAME Kinweaver synthetic tree generator\n2 VERS 1.3\n"
            "1 DATE 1 JAN 2024\n2 TIME 12:00:00\n1 SUBM @U1@\n1 FILE tree.ged\n1 GEDC\n"
            "2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n1 PLAC\n2 FORM Town, County\n"
            "0 @U1@ SUBM\n1 NAME Kinweaver benchmarks\n1 ADDR 1 Archive Row\n2 CITY Valeford\n"
            "2 CTRY Northmark\n";
    return;
  }
  // Without --full the header says GEDCOM 5.5 and ANSI. Either header names @U1@ as submitter and
  // defines it right after.
  out_ << "0 HEAD\n1 SOUR GEDGEN\n2 NAME Kinweaver synthetic tree generator\n2 VERS 1.3\n"
          "1 DATE 1 JAN 2024\n1 SUBM @U1@\n1 GEDC\n2 VERS 5.5\n2 FORM LINEAGE-LINKED\n"
          "1 CHAR ANSI\n0 @U1@ SUBM\n1 NAME Kinweaver benchmarks\n";
}

void GedcomWriter::Name(const Person& p) {
  // Only 'M' selects the male list, so people of sex 'U' take female names.
  const auto& given = p.sex == 'M' ? kMaleNames : kFemaleNames;
  out_ << "1 NAME " << given[p.given1];
  // A second given name equal to the first is left out, in NAME and in GIVN alike.
  if (p.given2 != 0xFF && p.given2 != p.given1) out_ << ' ' << given[p.given2];
  out_ << " /" << kSurnames[p.surname] << "/\n";
  if (full_) {
    out_ << "2 GIVN " << given[p.given1];
    if (p.given2 != 0xFF && p.given2 != p.given1) out_ << ' ' << given[p.given2];
    out_ << "\n2 SURN " << kSurnames[p.surname] << '\n';
    // 4 percent get the first three letters of their first given name as NICK, drawn from extra_
    // so the plain lines are unaffected.
    if (extra_.PerMille(40)) out_ << "2 NICK " << given[p.given1].substr(0, 3) << '\n';
  }
}

// Coordinates of a place, the same wherever it is named: the regions lie about 50 to 56 degrees
// north, on both sides of the meridian.
void GedcomWriter::Coordinates(std::uint16_t place) {
  // place * 1597 % 60000 is 0..59999, plus 500000 gives 50.0000 to 55.9999 degrees in
  // ten-thousandths. Example: place 10 gives 15970, then 515970, written "51.5970".
  const std::int64_t north = 500000 + place * 1597 % 60000;
  // place * 2711 % 80000 - 40000 lies between -40000 and 39999. Example: place 10 gives 27110 -
  // 40000 = -12890, written W 1.2890.
  const std::int64_t east = static_cast<std::int64_t>(place * 2711 % 80000) - 40000;
  auto degrees = [&](std::int64_t tenThousandths) {
    // Writes the whole degrees, then the four digits of part one by one so leading zeros stay:
    // 10050 becomes "1.0050".
    const std::int64_t whole = tenThousandths / 10000, part = tenThousandths % 10000;
    out_ << whole << '.';
    for (std::int64_t unit = 1000; unit > 0; unit /= 10)
      out_ << static_cast<char>('0' + part / unit % 10);
  };
  out_ << "3 MAP\n4 LATI N";
  degrees(north);
  // The sign becomes W or E, and the magnitude is written without it.
  out_ << "\n4 LONG " << (east < 0 ? 'W' : 'E');
  degrees(east < 0 ? -east : east);
  out_ << '\n';
}

// A citation of the parish registers of a town.
void GedcomWriter::Citation(std::uint16_t place, int level, int year, Rng& x) {
  // level is that of the SOUR line. PAGE, QUAY and DATA go one level below it, and DATE and TEXT
  // two. All draws come from x, in the order written.
  const auto l = static_cast<std::int64_t>(level);
  // The source number comes from the place's town, so it always names one of the 48 records
  // written by Sources.
  out_ << l << " SOUR @S" << static_cast<std::int64_t>(place % kTowns.size() + 1) << "@\n"
       << l + 1 << " PAGE Volume " << static_cast<std::int64_t>(x.Between(1, 30)) << ", folio "
       << static_cast<std::int64_t>(x.Between(1, 400)) << '\n';
  if (x.PerMille(700)) out_ << l + 1 << " QUAY " << kQualities[x.Below(kQualities.size())] << '\n';
  if (x.PerMille(500)) {
    out_ << l + 1 << " DATA\n"
         << l + 2 << " DATE " << static_cast<std::int64_t>(x.Between(1, 28)) << ' '
         << kMonths[x.Below(12)] << ' ' << static_cast<std::int64_t>(year) << '\n';
    if (x.PerMille(600)) {
      out_ << l + 2 << " TEXT Entry no. " << static_cast<std::int64_t>(x.Between(1, 999))
           << " in the register of " << kTowns[place % kTowns.size()] << '\n';
    }
  }
  // 8 percent of citations also point to a media object.
  if (x.PerMille(80)) MediaRef(x, level + 1);
}

void GedcomWriter::Place(std::uint16_t place) {
  // Town then region, matching the "Town, County" PLAC FORM of the --full header. place / 48 stays
  // below 8 because place is below 384.
  out_ << "2 PLAC " << kTowns[place % kTowns.size()] << ", " << kRegions[place / kTowns.size()]
       << '\n';
}

void GedcomWriter::DateValue(const Date& d, Rng& r, bool plain) {
  const auto year = static_cast<std::int64_t>(d.year);
  // plain dates always take the exact form and draw no number for it. Otherwise the bands give 70
  // percent exact, 8 percent month and year, 7 percent year only, 7 percent ABT, 3 percent BEF, 2
  // percent AFT and 3 percent BET.
  std::uint32_t form = plain ? 0 : r.Below(1000);
  if (form < 700) {
    out_ << static_cast<std::int64_t>(d.day) << ' ' << kMonths[static_cast<std::size_t>(d.month)]
         << ' ' << year;
    // Old-style double dating for the first months of the year before the calendar change.
    if (d.year < 1752 && d.month < 3 && r.PerMille(400)) {
      const int next = d.year + 1;
      // The last two digits of the next year. Example: 12 FEB 1699 is written "12 FEB 1699/00".
      const char twoDigits[2] = {static_cast<char>('0' + next / 10 % 10),
                                 static_cast<char>('0' + next % 10)};
      out_ << '/' << std::string_view(twoDigits, 2);
    }
  } else if (form < 780) {
    out_ << kMonths[static_cast<std::size_t>(d.month)] << ' ' << year;
  } else if (form < 850) {
    out_ << year;
  } else if (form < 920) {
    out_ << "ABT " << year;
  } else if (form < 950) {
    out_ << "BEF " << year;
  } else if (form < 970) {
    out_ << "AFT " << year;
  } else {
    // A range from two years before to two years after.
    out_ << "BET " << year - 2 << " AND " << year + 2;
  }
  out_ << '\n';
}

void GedcomWriter::Event(std::string_view tag, const Date& date, Rng& r, bool plain,
                         std::uint16_t place) {
  // The event tag is at level 1 and its DATE at level 2.
  out_ << "1 " << tag << "\n2 DATE ";
  DateValue(date, r, plain);
  // 93 percent of events have a place. Coordinates are only ever written under one.
  if (r.PerMille(930)) {
    Place(place);
    if (full_ && extra_.PerMille(250)) Coordinates(place);
  }
  // 25 percent carry a short source pointer to their town's parish registers, half of those with a
  // folio.
  if (r.PerMille(250)) {
    out_ << "2 SOUR @S" << static_cast<std::int64_t>(place % kTowns.size() + 1) << "@\n";
    if (r.PerMille(500))
      out_ << "3 PAGE Folio " << static_cast<std::int64_t>(r.Between(1, 400)) << '\n';
    // QUAY and the --full lines below draw from extra_ only, so the lines drawn from r stay the
    // same with or without --full.
    if (full_ && extra_.PerMille(600))
      out_ << "3 QUAY " << kQualities[extra_.Below(kQualities.size())] << '\n';
  }
  if (full_) {
    if (extra_.PerMille(300)) Citation(place, 2, date.year, extra_);
    if (extra_.PerMille(30)) NoteRef(extra_, 2);
    if (extra_.PerMille(20)) MediaRef(extra_, 2);
  }
}

void GedcomWriter::Note(const Person& p, Rng& r) {
  const auto& given = p.sex == 'M' ? kMaleNames : kFemaleNames;
  // The first line of the note names the person by their first given name.
  out_ << "1 NOTE " << given[p.given1] << " is remembered in the family papers. "
       << kNoteSentences[r.Below(kNoteSentences.size())] << '\n';
  // 1 to 4 more sentences follow. 15 percent are joined as CONC, on the same line when read; the
  // others start a new line with CONT.
  const int more = r.Between(1, 4);
  for (int i = 0; i < more; ++i) {
    if (r.PerMille(150)) {
      out_ << "2 CONC " << kNoteSentences[r.Below(kNoteSentences.size())] << '\n';
    } else {
      out_ << "2 CONT " << kNoteSentences[r.Below(kNoteSentences.size())] << '\n';
    }
  }
}

void GedcomWriter::Changed(Rng& r) {
  // Change dates between 1998 and 2023. TIME goes one level below DATE.
  out_ << "1 CHAN\n2 DATE " << static_cast<std::int64_t>(r.Between(1, 28)) << ' '
       << kMonths[r.Below(12)] << ' ' << static_cast<std::int64_t>(r.Between(1998, 2023)) << '\n';
  if (r.PerMille(300)) {
    // Hours 10 to 23 and minutes and seconds 10 to 59 always have two digits, so nothing needs
    // padding.
    out_ << "3 TIME " << static_cast<std::int64_t>(r.Between(10, 23)) << ':'
         << static_cast<std::int64_t>(r.Between(10, 59)) << ':'
         << static_cast<std::int64_t>(r.Between(10, 59)) << '\n';
  }
}

void GedcomWriter::Individual(std::uint32_t index) {
  const Person& p = people_[index];
  // Seeded with the person's index, so moving a person first with PutFirst changes only
  // identifiers, never content.
  Rng r(Mix(seed_, index));
  // A second generator with a differently mixed seed, used for the --full lines alone.
  extra_ = Rng(Mix(seed_ ^ 0xF11F11F1ULL, index));
  out_ << "0 ";
  PersonRef(index);
  out_ << " INDI\n";
  Name(p);
  // Only 'M' and 'F' get a SEX line.
  if (p.sex != 'U') out_ << "1 SEX " << p.sex << '\n';
  if (r.PerMille(12)) out_ << "1 TITL " << kTitles[r.Below(kTitles.size())] << '\n';
  if (r.PerMille(50)) out_ << "1 REFN " << static_cast<std::int64_t>(r.Between(100, 99999)) << '\n';

  // The birth date is drawn even when no BIRT is written, so later draws from r stay in step.
  const Date birth = RandomDate(p.birthYear, r);
  if (r.PerMille(950)) Event("BIRT", birth, r, false, p.place);
  // 45 percent get BAPM, 15 percent CHR, and 40 percent neither, 3 to 40 days after birth, always
  // in the exact date form.
  std::uint32_t christening = r.Below(1000);
  if (christening < 450) {
    Event("BAPM", Later(birth, r.Between(3, 40)), r, true, p.place);
  } else if (christening < 600) {
    Event("CHR", Later(birth, r.Between(3, 40)), r, true, p.place);
  }
  const bool living = p.deathYear > kNow;
  // Living people are aged as of kNow. Example: born 1990 and living gives age 34.
  const int age = (living ? kNow : p.deathYear) - p.birthYear;
  // 65 percent of people who reach 14 have an occupation.
  if (age >= 14 && r.PerMille(650)) {
    out_ << "1 OCCU " << kOccupations[r.Below(kOccupations.size())] << '\n';
    if (full_ && extra_.PerMille(600)) {
      // With --full, the occupation is dated somewhere between the ages of 14 and the person's
      // age.
      const int year = p.birthYear + extra_.Between(14, std::max(14, age));
      out_ << "2 DATE " << static_cast<std::int64_t>(year) << '\n';
      Place(p.place);
    }
  }
  // 12 percent of people aged 16 or more get one other event, dated between 16 and their age.
  if (full_ && age >= 16 && extra_.PerMille(120)) {
    const int year = p.birthYear + extra_.Between(16, std::max(16, age));
    out_ << "1 EVEN\n2 TYPE " << kEventTypes[extra_.Below(kEventTypes.size())] << "\n2 DATE "
         << static_cast<std::int64_t>(year) << '\n';
    // Such an event can be placed anywhere, independent of the person's place.
    if (extra_.PerMille(700)) Place(static_cast<std::uint16_t>(extra_.Below(kPlaces)));
    if (extra_.PerMille(400)) Citation(p.place, 2, year, extra_);
  }
  if (age >= 18) {
    // Residences as a census would find them, each with its year and place.
    const int residences = r.Between(0, 2);
    for (int i = 0; i < residences; ++i) {
      const Date seen = RandomDate(p.birthYear + r.Between(18, age), r);
      Event("RESI", seen, r, false,
            static_cast<std::uint16_t>(r.PerMille(700) ? p.place : r.Below(kPlaces)));
    }
  }
  if (!living) {
    // The death date and place are drawn before the choice below, so the draws stay in step in
    // either branch.
    const Date death = RandomDate(p.deathYear, r);
    const auto deathPlace =
        static_cast<std::uint16_t>(r.PerMille(650) ? p.place : r.Below(kPlaces));
    if (r.PerMille(15)) {
      // 1.5 percent of deaths have no date, only a marker that the person died.
      out_ << "1 DEAT\n2 DATE " << (r.PerMille(500) ? "DECEASED" : "DEAD") << '\n';
    } else {
      Event("DEAT", death, r, false, deathPlace);
      // 65 percent of dated deaths state the age at death.
      if (r.PerMille(650)) out_ << "2 AGE " << static_cast<std::int64_t>(age) << '\n';
    }
    // 80 percent are buried 2 to 7 days after the death date, at the death place, even when the
    // death has only a marker.
    if (r.PerMille(800)) Event("BURI", Later(death, r.Between(2, 7)), r, true, deathPlace);
  }
  // 35 percent get an inline note.
  if (r.PerMille(350)) Note(p, r);
  if (full_) {
    if (extra_.PerMille(60)) NoteRef(extra_, 1);
    if (extra_.PerMille(40)) MediaRef(extra_, 1);
    if (extra_.PerMille(200)) Citation(p.place, 1, p.birthYear + 30, extra_);
    if (extra_.PerMille(30) && people_.size() > 1) {
      // A godparent or a witness: someone else of the tree.
      const std::uint32_t other = (index + 1 +
                                   extra_.Below(static_cast<std::uint32_t>(
                                       std::min<std::size_t>(people_.size() - 1, 50)))) %
                                  static_cast<std::uint32_t>(people_.size());
      out_ << "1 ASSO ";
      PersonRef(other);
      out_ << "\n2 RELA " << (extra_.PerMille(500) ? "Godparent" : "Witness") << '\n';
    }
  }
  // Only people born into the tree have a FAMC. With --full it carries a pedigree, "adopted" 1.5
  // percent of the time.
  if (p.parentFam != kNone) {
    out_ << "1 FAMC ";
    FamilyRef(p.parentFam);
    out_ << '\n';
    if (full_) out_ << "2 PEDI " << (extra_.PerMille(15) ? "adopted" : "birth") << '\n';
  }
  // One FAMS per family as spouse, in the order of the marriages.
  for (std::uint32_t i = 0; i < p.nfams; ++i) {
    out_ << "1 FAMS ";
    FamilyRef(p.fams[i]);
    out_ << '\n';
  }
  Changed(r);
}

void GedcomWriter::FamilyRecord(std::uint32_t index) {
  const Family& f = families_[index];
  // A different seed mix from individuals, so family n and person n draw different numbers.
  Rng r(Mix(seed_ ^ 0x5A5A5A5AULL, index));
  extra_ = Rng(Mix(seed_ ^ 0xFA3FA3FAULL, index));
  out_ << "0 ";
  FamilyRef(index);
  out_ << " FAM\n1 HUSB ";
  PersonRef(f.husb);
  out_ << "\n1 WIFE ";
  PersonRef(f.wife);
  out_ << '\n';
  // 90 percent of families have a MARR event.
  if (r.PerMille(900)) Event("MARR", RandomDate(f.marrYear, r), r, false, f.place);
  if (f.divorced) out_ << "1 DIV Y\n";
  if (full_ && extra_.PerMille(100)) NoteRef(extra_, 1);
  // The children are the consecutive people from firstChild on, numbered through xref_.
  for (std::uint32_t c = 0; c < f.children; ++c) {
    out_ << "1 CHIL ";
    PersonRef(f.firstChild + c);
    out_ << '\n';
  }
  Changed(r);
}

void GedcomWriter::Sources() {
  if (full_) {
    // --full writes one source per town, each kept in repository @R(s % 6 + 1)@ with a call
    // number. Every fifth source has a note.
    for (std::uint32_t s = 0; s < kTowns.size(); ++s) {
      const auto n = static_cast<std::int64_t>(s + 1);
      out_ << "0 @S" << n << "@ SOUR\n1 TITL Parish registers of " << kTowns[s]
           << "\n1 AUTH Church of St " << kMaleNames[s % kMaleNames.size()] << ", " << kTowns[s]
           << "\n1 PUBL Transcribed by the " << kRegions[s % kRegions.size()]
           << " Family History Society, " << static_cast<std::int64_t>(1960 + s) << "\n1 ABBR PR "
           << kTowns[s] << "\n1 REPO @R" << static_cast<std::int64_t>(s % kRecordOffices.size() + 1)
           << "@\n2 CALN PR/" << n << "\n3 MEDI Book\n";
      if (s % 5 == 0) out_ << "1 NOTE Some pages are damaged by damp.\n";
    }
    return;
  }
  // Without --full the repository is plain text and there are no REPO records to point to.
  for (std::uint32_t s = 0; s < kTowns.size(); ++s) {
    out_ << "0 @S" << static_cast<std::int64_t>(s + 1) << "@ SOUR\n1 TITL Parish registers of "
         << kTowns[s] << "\n1 REPO County record office\n";
  }
}

void GedcomWriter::Repositories() {
  // Each repository's town is r * 7 % 48: towns 0, 7, 14, 21, 28 and 35 for the six offices.
  for (std::uint32_t r = 0; r < kRecordOffices.size(); ++r) {
    out_ << "0 @R" << static_cast<std::int64_t>(r + 1) << "@ REPO\n1 NAME " << kRecordOffices[r]
         << "\n1 ADDR County Hall\n2 CONT " << kTowns[r * 7 % kTowns.size()] << "\n2 CITY "
         << kTowns[r * 7 % kTowns.size()] << "\n2 CTRY " << kRegions[r % kRegions.size()] << '\n';
  }
}

void GedcomWriter::SharedNotes() {
  for (std::uint32_t n = 0; n < NoteRecords(); ++n) {
    // Each shared note is seeded by its own number, so the notes depend only on the seed and the
    // number of people.
    Rng x(Mix(seed_ ^ 0x0707070707ULL, n));
    out_ << "0 @N" << static_cast<std::int64_t>(n + 1)
         << "@ NOTE Research note: " << kNoteSentences[x.Below(kNoteSentences.size())] << '\n';
    const int more = x.Between(0, 3);
    for (int i = 0; i < more; ++i) {
      out_ << (x.PerMille(300) ? "1 CONC " : "1 CONT ")
           << kNoteSentences[x.Below(kNoteSentences.size())] << '\n';
    }
    // 30 percent of shared notes cite a source, always at level 1 and with the year 1900.
    if (x.PerMille(300)) Citation(static_cast<std::uint16_t>(x.Below(kPlaces)), 1, 1900, x);
  }
}

void GedcomWriter::MediaObjects() {
  // Seeded per object like the shared notes. Each object has a JPEG file, and 20 percent have a
  // second PNG file for the back.
  for (std::uint32_t m = 0; m < MediaRecords(); ++m) {
    Rng x(Mix(seed_ ^ 0x0B0B0B0B0BULL, m));
    const auto n = static_cast<std::int64_t>(m + 1);
    const std::string_view kind = kMediaKinds[x.Below(kMediaKinds.size())];
    out_ << "0 @M" << n << "@ OBJE\n1 FILE media/" << n << ".jpg\n2 FORM jpg\n3 TYPE photo\n"
         << "2 TITL " << kind << ' ' << n << '\n';
    if (x.PerMille(200)) {
      out_ << "1 FILE media/" << n << "-back.png\n2 FORM png\n2 TITL " << kind << ' ' << n
           << ", back\n";
    }
    if (x.PerMille(250)) out_ << "1 NOTE Scanned from the family album.\n";
  }
}

// ---------------------------------------------------------------------------------------------

struct LineSummary {
  // Stays kNone when no founder husband carries the line's bit alone.
  std::uint32_t founder = kNone;  // the founder husband of the largest line
  std::uint64_t descendants = 0;
  // The first person with the highest generation, starting at person 0.
  std::uint32_t deepest = 0;
};

// Counts, for each line bit, the people born into the tree who carry it. A person descending from
// two lines counts for both. The line with the most people gives the founder.
LineSummary LargestLine(const TreeBuilder& tree) {
  const auto& people = tree.People();
  // Only 64 bits exist, so at most 64 lines are told apart.
  const std::uint32_t lines = std::min<std::uint32_t>(64, tree.FounderCount());
  std::vector<std::uint64_t> counts(lines, 0);
  LineSummary summary;
  for (std::uint32_t i = 0; i < people.size(); ++i) {
    const Person& p = people[i];
    // Strictly greater, so among equal generations the earliest person is kept.
    if (p.generation > people[summary.deepest].generation) summary.deepest = i;
    // Founders and outsiders have no parentFam and are not counted as descendants.
    if (p.parentFam == kNone) continue;
    for (std::uint64_t bits = p.lines; bits != 0; bits &= bits - 1) {
      const auto line = static_cast<std::uint32_t>(__builtin_ctzll(bits));
      if (line < lines) ++counts[line];
    }
  }
  std::uint32_t best = 0;
  // On a tie the lower line number wins.
  for (std::uint32_t line = 1; line < lines; ++line)
    if (counts[line] > counts[best]) best = line;
  if (lines == 0) return summary;
  summary.descendants = counts[best];
  // The first founder husband with the line's bit is its founder (lines beyond 64 share bits).
  for (std::uint32_t i = 0; i < people.size(); ++i) {
    const Person& p = people[i];
    // Founder husbands are the men without parentFam whose mask is exactly the line's single bit.
    // Outsiders have mask 0 and never match.
    if (p.parentFam == kNone && p.sex == 'M' && p.lines == (1ULL << best)) {
      summary.founder = i;
      break;
    }
  }
  return summary;
}

[[noreturn]] void Usage(int status) {
  // Help asked for (status 0) goes to standard output, errors to standard error. The program
  // always exits here.
  std::fputs(
      "usage: gedgen N [--seed S] [--founders F] [--full] [--quiet] > tree.ged\n"
      "  Writes a synthetic GEDCOM 5.5 file of N individuals (about 25 lines each) to standard\n"
      "  output. --seed picks the tree (default 1); --founders sets the number of founder couples\n"
      "  (default 3; 1 to 64 lines are told apart). @I1@ is always the founder whose line has the\n"
      "  most descendants; a summary goes to standard error unless --quiet is given. --full\n"
      "  writes what a real file holds besides (GEDCOM 5.5.1: sources in repositories,\n"
      "  citations, more events, coordinates of places, shared notes, media objects).\n",
      status == 0 ? stdout : stderr);
  std::exit(status);
}

bool ParseNumber(std::string_view text, std::uint64_t& value) {
  // The whole text must be a number. "12x", "" and "-5" fail, and so does a value too large for 64
  // bits.
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t count = 0;
  std::uint64_t seed = 1;
  std::uint64_t founders = 0;
  bool haveCount = false;
  bool quiet = false;
  bool full = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Takes the argument after the option as its number, or exits with status 2 through Usage.
    auto value = [&](std::uint64_t& target) {
      if (i + 1 >= argc || !ParseNumber(argv[++i], target)) {
        std::fprintf(stderr, "gedgen: %s needs a number\n", argv[i - 1]);
        Usage(2);
      }
    };
    if (arg == "--help" || arg == "-h") {
      Usage(0);
    } else if (arg == "--seed") {
      value(seed);
    } else if (arg == "--founders") {
      value(founders);
    } else if (arg == "--quiet" || arg == "-q") {
      quiet = true;
    } else if (arg == "--full") {
      full = true;
    } else if (!haveCount && ParseNumber(arg, count)) {
      haveCount = true;
    } else {
      std::fprintf(stderr, "gedgen: unknown argument '%s'\n", argv[i]);
      Usage(2);
    }
  }
  // The upper limit keeps N within the uint32_t that TreeBuilder takes.
  if (!haveCount || count < 1 || count > 30'000'000) {
    std::fputs("gedgen: N must be a number from 1 to 30000000\n", stderr);
    Usage(2);
  }
  // Without --founders, trees under 50 people have one founder couple, larger trees three.
  if (founders == 0) founders = count < 50 ? 1 : 3;
  // Each couple takes two people, so at most N / 2 + 1 couples. Example: N = 5 allows 3.
  if (founders > count / 2 + 1) founders = count / 2 + 1;

  TreeBuilder tree(static_cast<std::uint32_t>(count), seed, static_cast<std::uint32_t>(founders));
  tree.Build();
  // The largest line is found before writing, so PutFirst can renumber its founder as @I1@.
  LineSummary line = LargestLine(tree);

  Output out(stdout);
  GedcomWriter writer(tree, seed, full, out);
  if (line.founder != kNone) writer.PutFirst(line.founder);
  writer.Write();
  // Both the failure Output recorded during its writes and a failing final fflush of standard
  // output count as a write failure.
  if (out.Failed() || std::fflush(stdout) != 0) {
    std::fputs("gedgen: could not write the output\n", stderr);
    return 1;
  }
  if (!quiet) {
    // Generations are counted from 1. The deepest person is shown by the number they were written
    // under, after PutFirst.
    const auto& deepest = tree.People()[line.deepest];
    std::fprintf(stderr,
                 "gedgen: %zu individuals, %zu families, %llu lines, %u founder couples; largest "
                 "line: founder @I1@ with %llu descendants; %d generations, deepest @I%u@ "
                 "(born %d)\n",
                 tree.People().size(), tree.Families().size(),
                 static_cast<unsigned long long>(out.Lines()), tree.FounderCount(),
                 static_cast<unsigned long long>(line.descendants), deepest.generation + 1,
                 writer.XrefNumber(line.deepest), deepest.birthYear);
  }
  return 0;
}
