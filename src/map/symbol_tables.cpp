// The glyph table, the symbol pictures and the symbol-type menus, written down as data in the order
// the pictures are drawn.
#include "map/symbol_tables.hpp"

#include <cstdint>
#include <utility>

namespace loxe::map {

namespace {

// --- glyph table ---
constexpr std::array<std::string_view, kGlyphCount> kGlyphTable = {
    "c0bm-4,-3er5fd5gl5hu5",           // 0
    "c0u4ged7rl2",                     // 1
    "c0bm-4,-3er5fdgm-6,2ddr7",        // 2
    "c0bm-4,-3er5fdgl2r2fddgl5h",      // 3
    "c0bm+1,-4g6r8bm-2,-3d5lr2",       // 4
    "c0bm+3,-4l7d3r6fddgl5h",          // 5
    "c0bm+3,-3hl5gd5fr5eu2hl5",        // 6
    "c0bm-3,-3ur7g5d2",                // 7
    "c0bul3huer5fdgl5gddfr5euuh",      // 8
    "c0bm-4,2fr5eu5hl5gdfr6",          // 9
    "",                                // 10: no glyph
    "c0bm-4,+4u5e3f3d5bm-5,-3c0r5",    // A
    "c0bm-4,+4u8r5fddgl4r4fddgl5",     // B
    "c0bm+2,-3hl4gd6fr4e",             // C
    "c0bm-4,+4u8r5fd6gl5",             // D
    "c0bm+2,-3ul6d8r6ubm-2,-3l3",      // E
    "c0bm+2,-3ul6d8u3r5",              // F
    "c0bm+2,-3hl4gd6fr4euul",          // G
    "c0bm+2,-4d8u3l6u5d8",             // H
    "c0bm-1,0u4rl2rd8rl2r",            // I
    "c0bm+2,-4lr2ld8l5hu",             // J
};

// --- primitive builders, so the tables below read like the pictures they draw ---
constexpr SymbolPrimitive line(int a, int b, int c, int d, int colour = kSymbolColour) {
  // The fields a builder leaves alone keep the defaults of SymbolPrimitive, so radius, angles and
  // drawing string stay empty here and draw_primitives does not read them for a line.
  SymbolPrimitive p;
  p.op = SymbolOp::line;
  p.a = a, p.b = b, p.c = c, p.d = d;
  p.colour = colour;
  return p;
}
constexpr SymbolPrimitive box(int a, int b, int c, int d, int colour = kSymbolColour) {
  // Line, box and filled box read a to d the same way, as two opposite corners, so the builder
  // reuses line() and changes only the operation.
  SymbolPrimitive p = line(a, b, c, d, colour);
  p.op = SymbolOp::box;
  return p;
}
constexpr SymbolPrimitive filled_box(int a, int b, int c, int d, int colour = kSymbolColour) {
  SymbolPrimitive p = line(a, b, c, d, colour);
  p.op = SymbolOp::filled_box;
  return p;
}
constexpr SymbolPrimitive circle(int a, int b, double radius, int colour = kSymbolColour,
                                 double aspect = kRoundAspect) {
  // The aspect comes after the colour, so a picture that wants an ellipse in the symbol colour has
  // to spell the colour out, as the S picture does with kSymbolColour, 0.3.
  SymbolPrimitive p;
  p.op = SymbolOp::circle;
  p.a = a, p.b = b;
  p.radius = radius;
  p.colour = colour;
  p.aspect = aspect;
  return p;
}
constexpr SymbolPrimitive arc(int a, int b, double radius, double start, double end, int colour = kSymbolColour) {
  SymbolPrimitive p = circle(a, b, radius, colour);
  p.op = SymbolOp::arc;
  // The angles are stored as given and not sorted: a start above the end is meant, as in the lower
  // sun's 3.1 to 0, and swapping the two would draw the other part of the circle.
  p.start = start, p.end = end;
  return p;
}
// A fill that names no colour paints in the current drawing colour: the symbol colour, unless a
// drawing string before it changed the colour.
constexpr SymbolPrimitive fill(int a, int b, int colour = kDrawingColour) {
  // The default colour is looked up when the fill is drawn, so it depends on the rows before it:
  // in the T picture the string sets colour 15 and the fill then paints in 15. A fill must also
  // follow its outline, because confined_fill stays inside the extent drawn so far; before any
  // outline that is the symbol point alone, and a fill at (0,-1) would paint nothing.
  SymbolPrimitive p;
  p.op = SymbolOp::fill;
  p.a = a, p.b = b;
  p.colour = colour;
  return p;
}
constexpr SymbolPrimitive draw(std::string_view drawing) {
  // The colour field has no effect on a drawing string: draw_primitives hands over the text alone,
  // so it paints in the current drawing colour unless it holds a "c" command. It also starts at
  // the pen, not at the symbol point, so the row before it matters.
  SymbolPrimitive p;
  p.op = SymbolOp::draw;
  p.drawing = drawing;
  return p;
}
constexpr SymbolPrimitive points(int a_from, int b_from, int a_to, int b_to, int step) {
  SymbolPrimitive p = line(a_from, b_from, a_to, b_to);
  p.op = SymbolOp::points;
  // The step serves both directions and must be above 0, or the loops in draw_primitives would not
  // end. The fog, -25 to 50 and -20 to 10 in steps of 5, gives 16 columns of 7 points.
  p.step = step;
  return p;
}
constexpr SymbolPrimitive part(SymbolPart which, int shift = 0) {
  SymbolPrimitive p;
  p.op = SymbolOp::part;
  p.part = which;
  // The shift travels in a and is added to the shift already in force. It moves coordinates only;
  // a drawing string inside a part would ignore it, which is why the shared parts are built from
  // lines, arcs, circles and boxes.
  p.a = shift;
  return p;
}

// --- shared parts ---
constexpr SymbolPrimitive kCloud[] = {
    arc(3, -3, 14, 0, 3.1),   arc(26, 0, 16, 0, 2.5),     arc(-21, 0, 13, 0, 3.3), arc(8, -16, 18, 0, 2.7),
    arc(-12, -12, 10, 0.4, 3.4), line(-35, 2, 17, 2), line(-12, 0, 41, 0),
};
// Six equal strokes, each 5 right and 7 down, starting 14 pixels apart from -30 to 40.
constexpr SymbolPrimitive kRain[] = {
    line(-30, 8, -25, 15), line(-16, 8, -11, 15), line(-2, 8, 3, 15),
    line(12, 8, 17, 15),   line(26, 8, 31, 15),   line(40, 8, 45, 15),
};
// A star at 0; `part(star, d)` shifts it to d.
constexpr SymbolPrimitive kStar[] = {line(-5, -5, 5, 5), line(-5, 5, 5, -5), line(-7, 0, 7, 0), line(0, -6, 0, 6)};
// These rows name colour 14 themselves, so the sun keeps it whatever colour the symbol is drawn
// in. The $ picture lays them over its full circle of the same centre and radius.
constexpr SymbolPrimitive kLowerSun[] = {
    arc(0, 0, 20, 3.1, 0, 14), line(-38, 0, -30, 0, 14), line(30, 0, 38, 0, 14),
    line(-25, 20, -20, 15, 14), line(25, 20, 20, 15, 14), line(0, 27, 0, 20, 14),
};
// Several vehicle pictures start with this part and set their body string after it, so a change to
// its rows or their order reaches all of them.
constexpr SymbolPrimitive kCar[] = {circle(-5, 4, 3), circle(5, 4, 3), filled_box(-9, -1, 9, 2)};
constexpr SymbolPrimitive kLongCar[] = {circle(-10, 4, 3), circle(10, 4, 3), filled_box(-16, -1, 15, 3)};
// The four lines meet at (0,-6), (8,0), (0,6) and (-8,0), a closed outline: & fills it, x leaves
// it hollow and } adds two crossing lines.
constexpr SymbolPrimitive kDiamond[] = {line(0, -6, 8, 0), line(0, -6, -8, 0), line(0, 6, 8, 0), line(0, 6, -8, 0)};

// --- the pictures, in drawing order; the rows of one symbol stay together ---
struct PictureRow {
  // Unsigned because index_pictures uses it directly as a position in a table of 256; a negative
  // char would fall outside.
  unsigned char symbol;
  SymbolPrimitive primitive;
};

// The moves cancel out, so the pen ends where it began. The K picture relies on this: its second
// string continues from the same point.
constexpr std::string_view kSchoolHouse = "l2u8l6d8l4u10m+12,-6m+12,6d10l4u8l6d8l2";
// The 31 to the left are undone by five steps of 5, then 3 and a diagonal 3, so the pen ends
// straight above its start, 5 rows up.
constexpr std::string_view kCamperBody = "l31u8r5d3u3r5d3u3r5d3u3r5d3u3r5d3u3r3f3";
// Ends in the starting column, 4 rows higher. The ambulance's next string moves on from there with
// a relative "bm-7,1", so a change here would displace its marking.
constexpr std::string_view kVanBody = "m-18,-3u4rd4u4r5d3ru3r5d3ru3r2f3";
constexpr std::string_view kCarBody = "m-15,-4e2r4d3u3r4f3";
constexpr std::string_view kTruckCab = "m+2,0u6r3f3d3l5";
// The string switches to colour 12, and the fills after it must name 12 too: a fill stops only at
// pixels of its own colour, so another colour would run over the outline.
constexpr std::string_view kPennant = "c12m+8,+16m-16,-32r16m-10,8";
// Goes 8 left, 3 down, 15 right, diagonally 3 up and right, then 10 left, which closes the hull at
// its start. The fill at (0,1) that follows leaves the pen there, and the next string of both
// boats starts from that point.
constexpr std::string_view kHull = "l8d3r15e3l10";

// Fills often start at (0,-1) because draw_symbol has already set the symbol point itself in the
// symbol colour; a fill beginning on a pixel of its own colour ends at once. Rows for 0-9 or A-J
// would have no effect, since draw_symbol draws those as tokens and returns before it asks for a
// picture.
constexpr PictureRow kPictures[] = {
    // ! bars, emergency
    {'!', filled_box(-7, -5, -5, 5)}, {'!', filled_box(-2, -5, 2, 5)}, {'!', filled_box(5, -5, 7, 5)},
    // " rain
    {'"', part(SymbolPart::rain)},
    // # digipeater
    {'#', draw("d3m-6,+3m+3,-6m-4,-3r5m+2,-4m+2,+4r6m-5,+3m+3,+6m-6,-3")}, {'#', fill(0, -1)},
    // $ sunny
    {'$', circle(0, 0, 20, 14)},
    {'$', line(-25, -20, -20, -15, 14)}, {'$', line(25, -20, 20, -15, 14)}, {'$', line(0, -27, 0, -20, 14)},
    {'$', part(SymbolPart::lower_sun)},
    // % DX cluster
    {'%', circle(0, -3, 4)}, {'%', circle(-4, 3, 4)}, {'%', circle(4, 3, 4)},
    // & gateway
    {'&', part(SymbolPart::diamond)}, {'&', fill(0, -1)},
    // ' aircraft
    {'\'', draw("m-10,+2u2m+8,-4m+2,-6m+2,+6m+8,+4ddm-8,-2m-1,6f2l6e2m-2,-6")}, {'\'', fill(0, -1)},
    // ( cloudy
    {'(', part(SymbolPart::cloud)},
    // ) hump
    {')', arc(0, 0, 8, 0, 3.2)},
    // * snow
    {'*', part(SymbolPart::star, 0)}, {'*', part(SymbolPart::star, 25)}, {'*', part(SymbolPart::star, -22)},
    // + cross
    {'+', filled_box(-3, -5, 3, 5)}, {'+', filled_box(-7, -2, 7, 2)},
    // , J
    {',', filled_box(-7, 1, 7, 5)}, {',', filled_box(1, -5, 7, 5)},
    // - home (QTH)
    {'-', line(0, -8, -7, -1)}, {'-', line(0, -8, 7, -1)}, {'-', box(-5, -2, 5, 4)},
    // . X
    {'.', line(-5, -5, 5, 5)}, {'.', line(-5, 5, 5, -5)},
    // / dot
    {'/', circle(0, 0, 4)}, {'/', fill(0, -1)},
    // : fire
    {':', filled_box(-16, -3, 16, 0, 12)},
    {':', filled_box(-2, -22, 4, 0, 6)},
    {':', circle(-9, -8, 6, 6)}, {':', fill(-9, -8, 6)},
    {':', circle(9, -6, 5, 6)}, {':', fill(9, -6, 6)},
    {':', circle(0, -6, 6, 4)}, {':', fill(0, -6, 4)},
    {':', arc(-20, -20, 30, 5.5, 1, 14)}, {':', arc(20, -20, 26, 2.2, 4, 14)},
    {':', arc(-22, -14, 20, 5.5, 1, 14)}, {':', arc(7, -16, 22, 2.2, 4, 14)},
    {':', arc(21, -14, 15, 2.2, 4, 14)}, {':', arc(-3, -14, 17, 5.5, 1, 14)},
    // ; portable
    {';', draw("l5m+5,-10m+5,10lm-4,-9m-4,+9")},
    // < advisory
    {'<', draw(kPennant)}, {'<', fill(-5, -15, 12)},
    // = rail
    {'=', part(SymbolPart::car)}, {'=', draw("m-18,-4u3l2r8d3r8u3r2d3")},
    // > car
    {'>', part(SymbolPart::car)}, {'>', draw(kCarBody)},
    // @ hurricane
    {'@', arc(-7, 0, 18, 0, 2.1)}, {'@', arc(5, -4, 18, 4.2, 6.2)}, {'@', arc(5, 4, 18, 2.1, 4.2)},
    {'@', circle(0, 0, 4)}, {'@', fill(0, -1)},
    // K school
    {'K', draw(kSchoolHouse)}, {'K', draw("l20u8r40d8l20")},
    // M (no menu entry)
    {'M', draw("bg6u12f6e6d12lu10g5h5d10")},
    // O balloon
    {'O', circle(0, -10, 10)}, {'O', filled_box(-4, 0, 4, 4)}, {'O', fill(0, -10)}, {'O', circle(0, -10, 9, 0, 2)},
    // P (no menu entry)
    {'P', part(SymbolPart::car)}, {'P', filled_box(-7, 0, 7, 1, 9)}, {'P', draw(kCarBody)},
    // Q quake
    {'Q', circle(0, 0, 1)}, {'Q', circle(0, 0, 2)}, {'Q', circle(0, 0, 4)}, {'Q', circle(0, 0, 8)},
    {'Q', circle(0, 0, 16)}, {'Q', circle(0, 0, 32)}, {'Q', circle(0, 0, 64)},
    // R recreational vehicle
    {'R', part(SymbolPart::long_car)}, {'R', draw(kCamperBody)}, {'R', filled_box(-6, -5, 8, -2)},
    {'R', filled_box(0, -4, 3, 2, 0)},
    // S orbiting (satellite)
    {'S', circle(0, 0, 12, kSymbolColour, 0.3)}, {'S', circle(0, 0, 9, kSymbolColour, 0.3)},
    {'S', line(12, -6, -12, 6)}, {'S', line(-12, -6, 12, 6)},
    // T thunderstorm
    {'T', part(SymbolPart::cloud)}, {'T', draw("c15l40u5g15m+12,-25f7m+14,-25m+10,5m-22,27")}, {'T', fill(3, -5)},
    {'T', part(SymbolPart::rain)},
    // U bus
    {'U', part(SymbolPart::long_car)}, {'U', draw(kCamperBody)},
    // W (no menu entry)
    {'W', circle(0, 0, 8)}, {'W', fill(0, -1)},
    // Y sailboat
    {'Y', draw(kHull)}, {'Y', fill(0, 1)}, {'Y', draw("r3u15m-10,12r14m-3,-8")},
    // [ BBS
    {'[', box(-6, -6, 6, 6)}, {'[', fill(0, -1)},
    // \ DF report
    {'\\', line(0, -5, -7, 5)}, {'\\', line(0, -5, 7, 5)}, {'\\', line(-7, 5, 7, 5)}, {'\\', fill(0, -1)},
    // ] mailbox
    {']', box(-6, -6, 6, 6)}, {']', line(-5, -5, 5, 5)}, {']', line(-5, 5, 5, -5)},
    // _ weather report station
    {'_', circle(0, 0, 8)}, {'_', fill(0, -1)},
    // ` cloudy
    {'`', part(SymbolPart::cloud)},
    // a ambulance
    {'a', part(SymbolPart::car)}, {'a', draw(kVanBody)}, {'a', draw("bm-7,1c12l9dr4u5rd8lu3r5")},
    // b bike
    {'b', circle(-5, 4, 3)}, {'b', circle(5, 4, 3)}, {'b', draw("u6l2r2d2l9h1r2fg3r5e3")},
    // d fire department
    {'d', draw(kSchoolHouse)},
    // e sleet
    {'e', part(SymbolPart::star, 0)}, {'e', part(SymbolPart::star, 25)}, {'e', part(SymbolPart::star, -22)},
    {'e', part(SymbolPart::rain)},
    // f fire truck
    {'f', part(SymbolPart::car)}, {'f', draw(kTruckCab)}, {'f', circle(15, 4, 3)}, {'f', filled_box(-14, -1, 4, -2, 12)},
    // g gale
    {'g', draw(kPennant)}, {'g', fill(-5, -15, 12)}, {'g', draw("c12rd7r16m-10,8")}, {'g', fill(3, -5, 12)},
    // h hospital
    {'h', draw("l20u8r8u12r2d12r8u6r22d6l22r22d8l9u5l5d5l7")},
    // j jeep
    {'j', part(SymbolPart::car)}, {'j', draw("m-18,-4u4r7f5")},
    // k truck
    {'k', part(SymbolPart::car)}, {'k', draw(kTruckCab)}, {'k', circle(15, 4, 3)},
    // o circle
    {'o', circle(0, 0, 8)},
    // p partly cloudy
    {'p', part(SymbolPart::cloud)}, {'p', part(SymbolPart::lower_sun)},
    // r antenna
    {'r', filled_box(-4, -2, 4, 2)}, {'r', draw("l5m-4,-16m+4,-16rd32m+4,-16l7r7m-3,-16")},
    // s power boat
    {'s', draw(kHull)}, {'s', fill(0, 1)}, {'s', draw("l4u4r8f3h6")},
    // t tornado
    {'t', circle(2, -2, 2)}, {'t', circle(5, -4, 3)}, {'t', circle(8, -8, 5)}, {'t', circle(11, -13, 8)},
    {'t', circle(14, -20, 12)}, {'t', circle(17, -28, 18)},
    // u U
    {'u', arc(0, 0, 8, 3.2, 0)},
    // v van
    {'v', part(SymbolPart::car)}, {'v', draw(kVanBody)},
    // w flood
    {'w', arc(-20, 0, 10, 3.1, 0)}, {'w', arc(0, 0, 10, 3.1, 0)}, {'w', arc(20, 0, 10, 3.1, 0)},
    {'w', arc(-30, 10, 10, 3.1, 0)}, {'w', arc(-10, 10, 10, 3.1, 0)}, {'w', arc(10, 10, 10, 3.1, 0)},
    {'w', arc(30, 10, 10, 3.1, 0)},
    // x node
    {'x', part(SymbolPart::diamond)},
    // z Z
    {'z', filled_box(-7, -5, 7, -4)}, {'z', filled_box(-7, -1, 7, 1)}, {'z', filled_box(-7, 4, 7, 5)},
    // { fog
    {'{', points(-25, -20, 50, 10, 5)},
    // } TCP/IP
    {'}', part(SymbolPart::diamond)}, {'}', line(-7, 0, 7, 0)}, {'}', line(0, -6, 0, 6)},
};

// Where each character's rows start in kPictures and how many there are.
struct PictureSpan {
  std::uint16_t first = 0;
  std::uint16_t count = 0;
};

// One pass at compile time counts the rows of each character and notes the first. The ! rows are 0
// to 2, giving first 0 and count 3; the " row gives 3 and 1, the # rows 4 and 2.
constexpr std::array<PictureSpan, 256> index_pictures() {
  std::array<PictureSpan, 256> index{};
  const std::uint16_t total = static_cast<std::uint16_t>(std::size(kPictures));
  for (std::uint16_t i = 0; i < total; ++i) {
    PictureSpan& span = index[kPictures[i].symbol];
    // The count tells whether the character was met before; first cannot, since 0 is a real
    // position, that of the ! rows. The test must therefore come before the count goes up.
    if (span.count == 0) span.first = i;
    ++span.count;
  }
  return index;
}

constexpr std::array<PictureSpan, 256> kPictureIndex = index_pictures();

// The rows of one character must be contiguous, or its picture would be cut short.
constexpr bool pictures_are_grouped() {
  for (const PictureSpan& span : kPictureIndex) {
    // A span is only a start and a count, so split rows make it cover a stranger: rows X, Y, X
    // give X the span 0 to 1, and row 1 holds Y. Characters without rows have count 0 and skip the
    // loop.
    for (std::uint16_t i = span.first; i < span.first + span.count; ++i) {
      if (kPictures[i].symbol != kPictures[span.first].symbol) return false;
    }
  }
  return true;
}
static_assert(pictures_are_grouped(), "the rows of a symbol picture must stay together");

// kPictures holds rows; a picture is handed out as the primitives alone.
template <std::size_t... I>
constexpr std::array<SymbolPrimitive, sizeof...(I)> primitives_of(std::index_sequence<I...>) {
  // The pack expands in row order, so a position in kPictures is the same position here and the
  // spans of kPictureIndex fit both arrays.
  return {kPictures[I].primitive...};
}
// Built from kPictures itself, so the two cannot drift apart. It lives as long as the program,
// which keeps the spans from symbol_picture valid.
constexpr auto kPicturePrimitives = primitives_of(std::make_index_sequence<std::size(kPictures)>{});

// --- the menus ---
constexpr SymbolMenu kFirstMenu{"SYMBOLS:  Bldngs, DF, Fire, Latest, Mobiles, Objects, Packet, Vehicles, WX",
                                "BDEFLMOPVW", ".\\!:L....W"};
// Keys and symbols pair up by position: F gives d, H gives h, Q gives - and S gives K. A new key
// needs its symbol at the same place, because menu_symbol uses the position found in the keys to
// index the symbols.
constexpr SymbolMenu kBuildingsMenu{"BUILDINGS:  FireDept, Hospital, QTH, School", "FHQS", "dh-K"};
// The digits stand for themselves and are drawn as tokens; from A on the pairs differ, for example
// J gives a comma, K gives + and X gives a full stop.
constexpr SymbolMenu kObjectsMenu{"OBJECT TYPES: 0-9, Antenna, Bars, Circle, Dot, Hump, J, Kross, Quake, U, X, Z",
                                  "0123456789ABCDHJKQUXZ", "0123456789r!o/),+Qu.z"};
constexpr SymbolMenu kVehiclesMenu{"VEHICLES:  Ambulance, Bus, Car, Firetruck, Jeep, RV, Truck, Van", "ABCFJRTV",
                                   "aU>fjRkv"};
// The full stop under L only holds the place: choose_symbol drops it and asks the letters menu
// instead. C is accepted as well and gives the car.
constexpr SymbolMenu kMobilesMenu{"MOBILES:  Air, Balloon, biKe, LETTERS, Orbiting, Pwrboat, Rail, Sail", "ABCKLOPRS",
                                  "'O>b.Ss=Y"};
// Ends at J because the glyph table has no letters beyond it.
constexpr SymbolMenu kLettersMenu{"SELECT VEHICLE LETTER between A - J", "ABCDEFGHIJ", "ABCDEFGHIJ"};
// The full stop under S is a place holder too, since S leads on to the storms menu.
constexpr SymbolMenu kWeatherMenu{
    "WEATHER: Cloudy, slEEt, Fog, snOw, PrtlyCdy, Rain, Storms, $unny, Wx-rept", "CEFOPRS$W", "(e{*p\".$_"};
constexpr SymbolMenu kStormsMenu{"STORMS:  Advisry, Emrgncy, Floods, Gale, Hurricane, torNado, Quake, Tstorm",
                                 "AEFGHNQT", "<!wg@tQT"};
constexpr SymbolMenu kPacketMenu{"PACKET TYPES:  BBS, Digi, Gate, Mbox, Node, Portable, QTH, TcpIp, dXcluster",
                                 "BDGMNPQTX", "[#&]x;-}%"};

}  // namespace

std::string_view glyph_drawing_string(int entry) {
  // Also catches the -1 that glyph_entry gives for a character that is not a token.
  if (entry < 0 || entry >= kGlyphCount) return {};
  return kGlyphTable[static_cast<std::size_t>(entry)];
}

std::span<const SymbolPrimitive> symbol_picture(unsigned char symbol) {
  const PictureSpan span = kPictureIndex[symbol];
  // The index has an entry for every unsigned char, so no range check is needed. A character
  // without rows has first 0 and count 0, which yields an empty span.
  return std::span<const SymbolPrimitive>(kPicturePrimitives).subspan(span.first, span.count);
}

std::span<const SymbolPrimitive> symbol_part(SymbolPart part) {
  switch (part) {
    case SymbolPart::cloud: return kCloud;
    case SymbolPart::rain: return kRain;
    case SymbolPart::star: return kStar;
    case SymbolPart::lower_sun: return kLowerSun;
    case SymbolPart::car: return kCar;
    case SymbolPart::long_car: return kLongCar;
    case SymbolPart::diamond: return kDiamond;
  }
  // Reached only by a value that is not one of the enumerators; the caller then has nothing to
  // draw. A new part needs a case above.
  return {};
}

const SymbolMenu& symbol_menu(SymbolMenuLevel level) {
  switch (level) {
    case SymbolMenuLevel::first: return kFirstMenu;
    case SymbolMenuLevel::buildings: return kBuildingsMenu;
    case SymbolMenuLevel::objects: return kObjectsMenu;
    case SymbolMenuLevel::vehicles: return kVehiclesMenu;
    case SymbolMenuLevel::mobiles: return kMobilesMenu;
    case SymbolMenuLevel::letters: return kLettersMenu;
    case SymbolMenuLevel::weather: return kWeatherMenu;
    case SymbolMenuLevel::storms: return kStormsMenu;
    case SymbolMenuLevel::packet: return kPacketMenu;
  }
  // An unlisted level falls back to the first menu because a reference must refer to something.
  return kFirstMenu;
}

}  // namespace loxe::map
