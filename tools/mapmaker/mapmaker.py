#!/usr/bin/env python3
"""mapmaker: map files and map-list entries for LOXE, made from public geodata.

The shorelines, lakes, rivers and borders come from the GSHHG data through GMT ("gmt coast"), the
outlines of states and countries (for names at their centres) from GMT's DCW data, cities from the
time-zone table of tzdata, and towns and counties from the census gazetteer of weather-util-data.
All are Debian packages (gmt, gmt-gshhg-low, gmt-gshhg-high, gmt-dcw, tzdata, weather-util-data).

A map file is text:
  line 1-3  origin latitude, origin longitude (west positive), scale (map units per degree)
  line 4-7  one number each, not used by the station
  line 8    a title
  then      vector records "X, Y" (X grows eastward, Y southward, both within 16 bits); a record
            "0, 0, c" lifts the pen and starts a polyline of feature code c; "0, -1, 0" starts the
            label section: "text, latitude, longitude, largest range" (text at most 12 characters).

Two commands:
  mapmaker.py plan PLANFILE OUTDIR    every map of a plan, and OUTDIR/MAPLIST.lox listing them
  mapmaker.py map NAME LAT LON RANGE [key=value ...] [--out DIR]
                                      one map file; prints its map-list line

Latitudes are north positive and longitudes WEST positive, as in the map list. See the plan file
beside this script for the keys (res, detail, layers, labels, area).
"""

import argparse
import gzip
import math
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

COORDINATE_LIMIT = 32000  # map coordinates stay inside signed 16 bits with room to spare
LABEL_WIDTH = 12
UNITS_PER_DEGREE = 60  # map-range units in a degree of latitude
# How far a map's data reaches beyond its listed square: the screen shows 1.4 ranges to either
# side and 1.05 ranges up and down at the largest view the map is chosen for.
REACH_ACROSS = 1.45
REACH_UP_DOWN = 1.1

# Feature codes (colours) of the layers. Water is 3 and 11, boundaries 6 (the Borders switch).
CODE_COAST = 11
CODE_LAKE = 3
CODE_RIVER = 3
CODE_NATION = 14
CODE_STATE = 6
CODE_ROAD = 12

PLACES = "/usr/share/weather-util/places.gz"
ZONES = "/usr/share/zoneinfo/zone1970.tab"
DCW_STATES = "/usr/share/gmt-dcw/dcw-states.txt"
DCW_COUNTRIES = "/usr/share/gmt-dcw/dcw-countries.txt"

SHORT_NAMES = {
    "District of Columbia": "DC",
    "Massachusetts": "Mass.",
    "New Hampshire": "N Hampshire",
    "North Carolina": "N Carolina",
    "South Carolina": "S Carolina",
    "North Dakota": "N Dakota",
    "South Dakota": "S Dakota",
    "West Virginia": "W Virginia",
    "Newfoundland and Labrador": "Newfoundland",
    "British Columbia": "Br Columbia",
    "Northwest Territories": "NW Terr",
    "Prince Edward Island": "PEI",
    "United States": "USA",
    "United Kingdom": "UK",
    "Russian Federation": "Russia",
    "Bosnia and Herzegovina": "Bosnia-Herz.",
    "Central African Republic": "Cent Afr Rep",
    "French Southern Territories": "Fr S Terr.",
    "United Arab Emirates": "UAE",
    "Brunei Darussalam": "Brunei",
    "Equatorial Guinea": "Eq Guinea",
    "Guinea-Bissau": "Guin.-Bissau",
    "British Indian Ocean Territory": "Br Ind Ocean",
    "Saint Helena, Ascension and Tristan da Cunha": "St Helena",
    "Democratic People's Republic of Korea": "N Korea",
    "Republic of Korea": "S Korea",
    "Sao Tome and Principe": "Sao Tome",
    "Heard Island and McDonald Islands": "Heard I",
    "C\u00f4te d'Ivoire": "Ivory Coast",
    "New Brunswick": "N Brunswick",
    "Democratic Republic of the Congo": "DR Congo",
    "Republic of the Congo": "Congo",
    "United States Minor Outlying Islands": "US Minor Is",
    "Lao People's Democratic Republic": "Laos",
    "Papua New Guinea": "PNG",
}


def fail(message):
    sys.exit("mapmaker: " + message)


# ---------------------------------------------------------------------------------------------
# Geometry of one map


class Frame:
    """Where a map sits: its origin (the centre of its square), its scale and its data box."""

    def __init__(self, lat, lon_west, rng):
        self.lat = lat
        self.lon_west = lon_west
        self.range = rng
        self.cos = max(math.cos(math.radians(lat)), 0.05)
        self.half_h = min(REACH_UP_DOWN * rng / UNITS_PER_DEGREE, 90.0)
        self.half_w = min(REACH_ACROSS * rng / UNITS_PER_DEGREE / self.cos, 180.0)
        self.scale = COORDINATE_LIMIT / max(self.half_w, self.half_h)
        self.south = max(lat - self.half_h, -90.0)
        self.north = min(lat + self.half_h, 90.0)

    def gmt_region(self):
        east0 = -self.lon_west
        return "-R%.6f/%.6f/%.6f/%.6f" % (east0 - self.half_w, east0 + self.half_w, self.south, self.north)

    def local(self, lon_east, lat):
        """Degrees east and north of the origin, the longitude difference taken the short way."""
        dx = (lon_east + self.lon_west + 180.0) % 360.0 - 180.0
        return dx, lat - self.lat

    def inside(self, dx, dy):
        return abs(dx) <= self.half_w and self.south <= dy + self.lat <= self.north

    def west_longitude(self, lon_east):
        """The longitude (west positive) of a point in this map's frame: within 180 degrees of the
        origin, so that a place across the 180 meridian keeps its side of the map."""
        dx, _ = self.local(lon_east, 0.0)
        return self.lon_west - dx

    def record(self, dx, dy):
        x = int(round(dx * self.scale))
        y = int(round(-dy * self.scale))
        if x == 0:  # X = 0 would be read as a pen-up record
            x = 1 if dx >= 0 else -1
        return x, y


def clip_segment(a, b, box):
    """Liang-Barsky: the part of segment a-b inside box (x0, y0, x1, y1), or None."""
    (x1, y1), (x2, y2) = a, b
    t0, t1 = 0.0, 1.0
    dx, dy = x2 - x1, y2 - y1
    for p, q in ((-dx, x1 - box[0]), (dx, box[2] - x1), (-dy, y1 - box[1]), (dy, box[3] - y1)):
        if p == 0:
            if q < 0:
                return None
            continue
        t = q / p
        if p < 0:
            if t > t1:
                return None
            t0 = max(t0, t)
        else:
            if t < t0:
                return None
            t1 = min(t1, t)
    return (x1 + t0 * dx, y1 + t0 * dy), (x1 + t1 * dx, y1 + t1 * dy)


def clip_polyline(points, box):
    """Pieces of a polyline inside the box."""
    pieces, current = [], []
    for a, b in zip(points, points[1:]):
        part = clip_segment(a, b, box)
        if part is None:
            if len(current) > 1:
                pieces.append(current)
            current = []
            continue
        start, end = part
        if not current or current[-1] != start:
            if len(current) > 1:
                pieces.append(current)
            current = [start]
        current.append(end)
        if end != b:  # left the box
            pieces.append(current)
            current = []
    if len(current) > 1:
        pieces.append(current)
    return pieces


def simplify(points, tolerance, cos_lat):
    """Douglas-Peucker in a local metric (longitude shrunk by the cosine), iterative."""
    if len(points) < 3 or tolerance <= 0:
        return points
    keep = [False] * len(points)
    keep[0] = keep[-1] = True
    stack = [(0, len(points) - 1)]
    while stack:
        first, last = stack.pop()
        ax, ay = points[first][0] * cos_lat, points[first][1]
        bx, by = points[last][0] * cos_lat, points[last][1]
        vx, vy = bx - ax, by - ay
        length = math.hypot(vx, vy)
        worst, worst_at = -1.0, -1
        for i in range(first + 1, last):
            px, py = points[i][0] * cos_lat - ax, points[i][1] - ay
            if length == 0:
                d = math.hypot(px, py)
            else:
                d = abs(px * vy - py * vx) / length
            if d > worst:
                worst, worst_at = d, i
        if worst > tolerance:
            keep[worst_at] = True
            stack.append((first, worst_at))
            stack.append((worst_at, last))
    return [p for p, k in zip(points, keep) if k]


# ---------------------------------------------------------------------------------------------
# Data sources


_gmt_dir = []


def gmt_directory():
    if not _gmt_dir:
        _gmt_dir.append(tempfile.TemporaryDirectory(prefix="mapmaker-"))
    return _gmt_dir[0].name


def gmt_lines(args):
    """Multisegment text from gmt coast: a list of polylines of (lon_east, lat)."""
    try:
        # GMT keeps a history file in its working directory; give it one of its own.
        out = subprocess.run(["gmt", "coast"] + args + ["-M"], check=True, capture_output=True, text=True,
                             cwd=gmt_directory()).stdout
    except FileNotFoundError:
        fail("gmt is not installed (Debian packages gmt, gmt-gshhg-low, gmt-gshhg-high, gmt-dcw)")
    except subprocess.CalledProcessError as e:
        fail("gmt coast %s failed: %s" % (" ".join(args), e.stderr.strip()))
    lines, current, headers = [], [], []
    header = ""
    for row in out.splitlines():
        if row.startswith(">"):
            if len(current) > 1:
                lines.append(current)
                headers.append(header)
            current = []
            header = row
            continue
        parts = row.split()
        if len(parts) >= 2:
            current.append((float(parts[0]), float(parts[1])))
    if len(current) > 1:
        lines.append(current)
        headers.append(header)
    return lines, headers


def join_pieces(lines):
    """GMT cuts polylines at its bin edges; pieces that continue one another are joined again."""
    joined = []
    for line in lines:
        if joined and joined[-1][-1] == line[0]:
            joined[-1].extend(line[1:])
        else:
            joined.append(list(line))
    return joined


def layer_lines(frame, res, layer, area):
    region = frame.gmt_region()
    base = [region, "-D" + res] + (["-A%s" % area] if area else [])
    if layer == "coast":
        return [(CODE_COAST, l) for l in gmt_lines(base + ["-W1/"])[0]] + \
               [(CODE_COAST, l) for l in gmt_lines(base + ["-W3/"])[0]]
    if layer == "lakes":
        return [(CODE_LAKE, l) for l in gmt_lines(base + ["-W2/"])[0]]
    if layer.startswith("rivers"):
        levels = layer[len("rivers"):].lstrip("=") or "1"
        out = []
        for level in levels.split("+"):
            out += [(CODE_RIVER, l) for l in gmt_lines([region, "-D" + res, "-I" + level])[0]]
        return out
    if layer == "nations":
        return [(CODE_NATION, l) for l in gmt_lines([region, "-D" + res, "-N1"])[0]]
    if layer == "states":
        return [(CODE_STATE, l) for l in gmt_lines([region, "-D" + res, "-N2"])[0]]
    if layer.startswith("extra:"):
        # extra:CODE:FILE - polylines of your own (roads, tracks) as lon lat text, ">" between them.
        _, code, path = layer.split(":", 2)
        return [(int(code), l) for l in read_multisegment(path)]
    fail("unknown layer " + layer)


def read_multisegment(path):
    lines, current = [], []
    with open(path) as f:
        for row in f:
            row = row.strip()
            if not row or row.startswith("#") or row.startswith(">"):
                if len(current) > 1:
                    lines.append(current)
                current = []
                continue
            parts = re.split(r"[\s,]+", row)
            current.append((float(parts[0]), float(parts[1])))
    if len(current) > 1:
        lines.append(current)
    return lines


def east_longitude(lon):
    """A longitude east brought into -180 (exclusive) to 180."""
    lon = (lon + 180.0) % 360.0 - 180.0
    return 180.0 if lon == -180.0 else lon


def unwrap(points):
    """The ring with each longitude moved by whole turns to lie within 180 degrees of the one
    before, so that a ring crossing the 0/360 (or the 180) seam stays one piece."""
    out = []
    for lon, lat in points:
        if out:
            lon -= 360.0 * round((lon - out[-1][0]) / 360.0)
        out.append((lon, lat))
    return out


def polygon_centre(points):
    """Area centroid and area (square degrees) of a closed ring of (lon, lat). The longitudes are
    unwrapped first, and the centre's longitude is brought into -180 to 180."""
    points = unwrap(points)
    a = cx = cy = 0.0
    for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
        cross = x1 * y2 - x2 * y1
        a += cross
        cx += (x1 + x2) * cross
        cy += (y1 + y2) * cross
    if abs(a) < 1e-12:
        return (east_longitude(points[0][0]), points[0][1]), 0.0
    return (east_longitude(cx / (3 * a)), cy / (3 * a)), abs(a) / 2


def code_chunks(codes, longest=250):
    """The DCW codes joined with commas into arguments of at most `longest` characters: gmt reads
    only the first 256 characters of an -E list and drops the rest without a word."""
    chunks = []
    for code in codes:
        if chunks and len(chunks[-1]) + 1 + len(code) <= longest:
            chunks[-1] += "," + code
        else:
            chunks.append(code)
    return chunks


def outline_names(codes):
    """Names of DCW outlines with the centre of the largest piece and the whole area:
    (name, lon_east, lat, area in square degrees). A ring whose header is marked "-Ph" is a hole in
    the piece before it (Lesotho in South Africa): it takes its area off that piece and names
    nothing of its own."""
    lines, headers = [], []
    for chunk in code_chunks(codes):
        more_lines, more_headers = gmt_lines(["-E" + chunk])
        lines += more_lines
        headers += more_headers
    pieces = {}  # name -> [[area, lon, lat], ...], the centre of each piece kept with its area
    for line, header in zip(lines, headers):
        m = re.match(r">\s*(-Ph\s+)?(.*?)\s*(\(.*\))?\s*Segment", header)
        hole = bool(m and m.group(1))
        name = m.group(2) if m else header[1:].strip()
        (lon, lat), area = polygon_centre(line)
        if hole:
            if not pieces.get(name):
                continue
            outer = pieces[name][-1]
            left = outer[0] - area
            if left <= 0:
                continue
            # The hole's centre taken the short way round from the piece's, then the moments parted.
            lon = outer[1] + (lon - outer[1] + 180.0) % 360.0 - 180.0
            outer[1] = east_longitude((outer[1] * outer[0] - lon * area) / left)
            outer[2] = (outer[2] * outer[0] - lat * area) / left
            outer[0] = left
        else:
            pieces.setdefault(name, []).append([area, lon, lat])
    out = []
    for name, rings in pieces.items():
        area, lon, lat = max(rings, key=lambda r: r[0])
        out.append((name, lon, lat, sum(r[0] for r in rings)))
    return out


# Common words of place names and their usual short forms (most of them the postal ones), tried in
# this order (and each from the first word of a name on) until the name fits a label.
ABBREVIATIONS = [
    ("Township", "Twp"), ("Junction", "Jct"), ("Heights", "Hts"), ("Mountain", "Mtn"), ("Mount", "Mt"),
    ("Sainte", "Ste"), ("Saint", "St"), ("Fort", "Ft"), ("Port", "Pt"), ("Point", "Pt"),
    ("Pleasant", "Plsnt"), ("Springs", "Spgs"), ("Spring", "Spg"), ("Village", "Vlg"),
    ("Center", "Ctr"), ("Centre", "Ctr"), ("Estates", "Ests"), ("Gardens", "Gdns"), ("Harbor", "Hbr"),
    ("Harbour", "Hbr"), ("Meadows", "Mdws"), ("Terrace", "Ter"), ("Station", "Sta"), ("Valley", "Vly"),
    ("Island", "I"), ("Islands", "Is"), ("Beach", "Bch"), ("Creek", "Crk"), ("Falls", "Fls"),
    ("Hills", "Hls"), ("Lake", "Lk"), ("Lakes", "Lks"), ("Park", "Pk"), ("River", "Riv"),
    ("Ridge", "Rdg"), ("Grove", "Grv"), ("Manor", "Mnr"), ("Forest", "Frst"), ("Shores", "Shrs"),
    ("Republic", "Rep"), ("Democratic", "Dem"), ("Federal", "Fed"), ("Federated", "Fed"),
    ("Central", "C"), ("Northwest", "NW"), ("Northeast", "NE"), ("Southwest", "SW"), ("Southeast", "SE"),
    ("North", "N"), ("South", "S"), ("East", "E"), ("West", "W"),
    ("Northern", "N"), ("Southern", "S"), ("Eastern", "E"), ("Western", "W"), ("Upper", "Up"),
    ("Lower", "Lo"), ("Prince", "Pr"), ("British", "Br"), ("French", "Fr"), ("and", "&"),
    ("Court House", "CH"), ("Courthouse", "CH"), ("New Jersey", "NJ"), ("New York", "NY"),
    ("University", "Univ"), ("College", "Coll"), ("Institute", "Inst"),
    ("Technology", "Tech"), ("Number", "No"), ("Crossroads", "Xrds"), ("Crossing", "Xing"),
    ("Corners", "Cors"), ("Corner", "Cor"), ("Landing", "Lndg"), ("Mills", "Mls"), ("Trails", "Trls"),
    ("Trail", "Trl"), ("Plains", "Plns"), ("Hollow", "Holw"), ("Knolls", "Knls"), ("Summit", "Smt"),
    ("Gateway", "Gtwy"), ("Highlands", "Hlds"), ("Flats", "Flts"), ("Territory", "Terr"),
    ("Territories", "Terr"), ("Campus", "Cmps"), ("Street", "St"), ("Square", "Sq"), ("Bridge", "Brg"),
    ("Courts", "Cts"), ("Court", "Ct"), ("Section", "Sec"), ("Beaches", "Bchs"),
    ("One", "1"), ("Two", "2"), ("Three", "3"), ("Four", "4"), ("Five", "5"),
]
# Words that only join the words of a name ("Arden on the Severn", "Point of Rocks"): a label can do
# without them, and never ends on one.
FILLER_WORDS = {"of", "the", "on", "at", "in", "upon", "au", "aux", "de", "del", "du", "des", "la", "le",
                "les", "los", "las", "da", "do", "dos", "das", "di", "am", "an", "im", "sur", "&", "and"}
# Words that tell what kind of place it is rather than which: a label that cannot keep every word
# leaves these off its end first ("Bull Run Mountain Estates" -> "Bull Run Mtn").
KIND_WORDS = {w.lower() for w in (
    "Estates", "Village", "Center", "Centre", "Heights", "Gardens", "Terrace", "Manor", "Station",
    "Junction", "Township", "Crossroads", "Corner", "Corners", "Landing", "Trails", "Acres",
    "Shores", "Knolls", "Meadows", "Commons", "Addition", "Campus", "Courthouse", "Ground", "Park",
    "Farms", "Subdivision", "Colony", "Development", "AFB")}
# Words that stand before the name they go with ("South Georgia", "Sint Eustatius"): a label that
# keeps only the first words of a name does not end on one.
LEADING_WORDS = {"north", "south", "east", "west", "northern", "southern", "eastern", "western", "central",
                 "upper", "lower", "new", "old", "great", "little", "big", "saint", "sainte", "sint", "san",
                 "santa", "santo", "mount", "fort", "port", "point", "prince", "st", "st.", "mt", "ft", "pt"}
VOWELS = "aeiouAEIOU"
# Letters that do not come apart into a plain letter and an accent.
PLAIN_LETTERS = {"\u00f8": "o", "\u00d8": "O", "\u00e6": "ae", "\u00c6": "AE", "\u00df": "ss", "\u0142": "l",
                 "\u0141": "L", "\u0111": "d", "\u0110": "D"}


def plain_text(name):
    """A name in plain ASCII letters (Reunion, Curacao): the station shows a byte as one character."""
    text = "".join(PLAIN_LETTERS.get(c, c) for c in unicodedata.normalize("NFKD", name))
    return "".join(c for c in text if c.isascii())


def _is_filler(word):
    return word.lower() in FILLER_WORDS


def fit_label(name):
    """A name in at most LABEL_WIDTH characters that a reader still recognises. In this order, each
    step only as far as the name needs: accents go; a part in brackets goes; stops after short forms
    go ("St."); common words take their short forms (Mount -> Mt, Township -> Twp, Northwest -> NW
    ...); words that only join others go ("Arden on the Severn" -> "Arden Severn"; "The" also at the
    start); words of six letters or more lose vowels from their end, the longest word first, each
    keeping its first vowel, then words of five letters or more lose that one too; blanks next to
    "-", "/" or "&" go. A name that still does not fit leaves off the words telling what kind of
    place it is from its end (Estates, Village ...), else keeps as many of its first words as fit,
    never ending on a joining word or one that stands before a name ("South"), nor keeping only a
    word of three letters or one that has a short form ("Upper", "University"); failing all that
    it is cut. Words of four letters or fewer never lose a vowel. The same name always gives the
    same label."""
    name = " ".join(plain_text(name).replace(",", " ").split())
    if len(name) <= LABEL_WIDTH:
        return name
    name = " ".join(re.sub(r"\(.*?\)", " ", name).split()) or name
    if len(name) <= LABEL_WIDTH:
        return name
    # Words and the separators before them (blanks, hyphens, slashes).
    pieces = re.findall(r"([ \-/]*)([^ \-/]+)", name)
    words = [w for _, w in pieces]
    seps = [sep for sep, _ in pieces]
    n = len(words)
    # The whole name, then without the kind words at its end, then ever fewer first words.
    tries = [n]
    k = n
    while k > 1 and words[k - 1].lower() in KIND_WORDS:
        k -= 1
        if not _is_filler(words[k - 1]):
            tries.append(k)
    short_forms = {w.lower() for w, _ in ABBREVIATIONS}
    tries += [k for k in range(n - 1, 0, -1)
              if k not in tries and not _is_filler(words[k - 1]) and words[k - 1].lower() not in LEADING_WORDS
              and (k > 1 or (len(words[0]) > 3 and words[0].lower() not in short_forms))]
    for k in tries:
        label = _shortened(words[:k], seps[:k])
        if label:
            return label
    return _shortened(words, seps, cut=True)


def _shortened(words, seps, cut=False):
    """The words shortened step by step until they fit a label, or None (with cut, the shortened
    words cut to a label's width)."""
    parts = list(words)
    whole = [True] * len(parts)  # neither a short form nor a word that went into one
    seps = [""] + list(seps[1:])
    present = [True] * len(parts)

    def joined():
        kept = [i for i in range(len(parts)) if present[i]]
        return "".join((seps[i] if j else "") + parts[i] for j, i in enumerate(kept))

    def fitted():
        # The words as they stand, or without the blanks next to "-", "/" and "&", if either fits.
        text = joined()
        for t in (text, re.sub(r" ?([-&/]) ?", r"\1", text)):
            if len(t) <= LABEL_WIDTH:
                return t
        return None

    if fitted():
        return fitted()
    # The stop after a short form ("St. Claire") is the cheapest character to give up.
    for i in range(len(parts)):
        if len(parts[i]) > 1 and parts[i].endswith("."):
            parts[i] = parts[i][:-1]
            if fitted():
                return fitted()
    for phrase, short in ABBREVIATIONS:
        phrase = phrase.lower().split()
        m = len(phrase)
        for i in range(len(parts) - m + 1):
            if [p.lower() for p in parts[i:i + m]] == phrase and all(present[i:i + m]) and \
                    all(seps[k] == " " for k in range(i + 1, i + m)):
                parts[i] = short.upper() if parts[i].isupper() and len(parts[i]) > 1 else short
                whole[i] = False
                for k in range(i + 1, i + m):
                    present[k] = whole[k] = False
                if fitted():
                    return fitted()
    # Joining words go from the end of the name on; "The" may go from its start as well.
    for i in range(len(parts) - 1, -1, -1):
        if present[i] and _is_filler(words[i]) and parts[i] != "&" and (i > 0 or words[i].lower() == "the"):
            present[i] = False
            if 0 < i < len(parts) - 1 and seps[i + 1] == " ":
                seps[i + 1] = seps[i]  # "Camden-on-Gauley" -> "Camden-Gauley"
            if fitted():
                return fitted()
    for keep_first, least in ((True, 6), (False, 5)):
        while True:
            candidates = [i for i in range(len(parts)) if present[i] and whole[i] and len(words[i]) >= least
                          and _removable_vowel(parts[i], keep_first) is not None]
            if not candidates:
                break
            # The longest word that still has a vowel to lose (the first of equals) loses them from
            # its end, one at a time, until the name fits.
            i = max(candidates, key=lambda k: (len(words[k]), -k))
            while _removable_vowel(parts[i], keep_first) is not None:
                at = _removable_vowel(parts[i], keep_first)
                parts[i] = parts[i][:at] + parts[i][at + 1:]
                if fitted():
                    return fitted()
    if cut:
        return re.sub(r" ?([-&/]) ?", r"\1", joined())[:LABEL_WIDTH].rstrip(" -/&")
    return None


def _removable_vowel(word, keep_first):
    """Where the last vowel inside a word is that may go (never its first or last letter, nor, if
    keep_first, the first vowel after its first letter), or None."""
    inner = [k for k in range(1, len(word) - 1) if word[k] in VOWELS]
    if keep_first:
        inner = inner[1:]
    return inner[-1] if inner else None


def short_name(name):
    return fit_label(SHORT_NAMES.get(name, name))


def zone_cities():
    cities = []
    with open(ZONES) as f:
        for row in f:
            if row.startswith("#"):
                continue
            parts = row.rstrip("\n").split("\t")
            if len(parts) < 3:
                continue
            m = re.match(r"([+-])(\d{2})(\d{2})(\d{2})?([+-])(\d{3})(\d{2})(\d{2})?$", parts[1])
            if not m:
                continue
            lat = int(m.group(2)) + int(m.group(3)) / 60 + int(m.group(4) or 0) / 3600
            lon = int(m.group(6)) + int(m.group(7)) / 60 + int(m.group(8) or 0) / 3600
            lat = lat if m.group(1) == "+" else -lat
            lon = lon if m.group(5) == "+" else -lon
            city = parts[2].split("/")[-1].replace("_", " ")
            cities.append((city, lon, lat))
    return cities


PLACE_CLASSES = [(" city", 1.0), (" town", 0.5), (" borough", 0.5), (" village", 0.25), (" CDP", 0.25)]


def census_places():
    """Towns (name, lon_east, lat, weight) and counties (name, lon_east, lat) of the gazetteer."""
    towns, counties = [], []
    with gzip.open(PLACES, "rt") as f:
        key, centroid = None, None
        for row in f:
            row = row.strip()
            if row.startswith("["):
                key, centroid = row[1:-1], None
            elif row.startswith("centroid") and key:
                lat_r, lon_r = re.findall(r"-?\d+\.\d+", row)[:2]
                centroid = (math.degrees(float(lon_r)), math.degrees(float(lat_r)))
            elif row.startswith("description") and key and centroid:
                text = row.split("=", 1)[1].strip()
                name = text.rsplit(",", 1)[0]
                digits = key[4:] if key.startswith("fips") else ""
                if len(digits) == 5 and name.endswith(" County"):
                    counties.append((name[: -len(" County")], centroid[0], centroid[1]))
                elif len(digits) == 7:
                    for suffix, weight in PLACE_CLASSES:
                        if name.endswith(suffix):
                            towns.append((name[: -len(suffix)], centroid[0], centroid[1], weight))
                            break
    return towns, counties


_cache = {}


def cached(key, make):
    if key not in _cache:
        _cache[key] = make()
    return _cache[key]


def thin(candidates, frame):
    """Keeps labels that do not crowd one another: two labels clash when, at the smaller of their
    largest ranges (where both show), their texts would overlap on the screen. Candidates are
    (text, lon_east, lat, range, tiers, region), the most important first. Places (region false)
    are thinned first, in their order, so that a larger place wins over a smaller one and no place
    gives way to the name of a state, county or country. A region's name that clashes may move up
    or down to the nearest free row (it names the whole area, not a point), no further from its
    centre than a text row at its range; failing that it is tried again at half its range (it then
    shows only when zoomed in further), up to `tiers` times, else left out. A place that clashes is
    tried at half its range the same way."""
    if not candidates:
        return []
    # Kept labels go into cells as large as the widest clash can reach, so that only the
    # neighbouring cells need looking at.
    largest = max(c[3] for c in candidates)
    cell_w = 8 * (LABEL_WIDTH + 2) * largest / (10000.0 * 1.3714286 * frame.cos)
    cell_h = 21 * largest / 10000.0
    cells = {}
    kept = []

    def cell(dx, dy):
        return int(math.floor(dx / cell_w)), int(math.floor(dy / cell_h))

    def in_the_way(text, dx, dy, r):
        cx, cy = cell(dx, dy)
        near = [k for i in (-1, 0, 1) for j in (-1, 0, 1) for k in cells.get((cx + i, cy + j), ())]
        return [k for k in near if clash(text, dx, dy, r, k, frame)]

    def free_spot(text, dx, dy, r, region):
        others = in_the_way(text, dx, dy, r)
        if not others:
            return dx, dy
        if region:
            # Rows of the smallest clashing range above and below, nearest first, no further from
            # the centre than a text row at its own range, so that it stays over its area.
            step = 22 * min([r] + [k[3] for k in others]) / 10000.0  # a text row and a pixel
            reach = 22 * r / 10000.0
            n = 1
            while n * step <= reach:
                for y in (dy + n * step, dy - n * step):
                    if frame.inside(dx, y) and not in_the_way(text, dx, y, r):
                        return dx, y
                n += 1
        return None

    ordered = [c for c in candidates if not c[5]] + [c for c in candidates if c[5]]
    for text, lon, lat, rng, tiers, region in ordered:
        dx, dy = frame.local(lon, lat)
        if not frame.inside(dx, dy) or rng <= 0:
            continue
        for tier in range(tiers):
            r = rng / (2 ** tier)
            spot = free_spot(text, dx, dy, r, region)
            if spot:
                label = (text, spot[0], spot[1], r, lon, lat if spot[1] == dy else frame.lat + spot[1])
                kept.append(label)
                cells.setdefault(cell(spot[0], spot[1]), []).append(label)
                break
    return [(t, lon, lat, r) for t, _, _, r, lon, lat in kept]


def clash(text, dx, dy, rng, other, frame):
    k_text, k_dx, k_dy, k_rng = other[:4]
    pixels_per_degree = 10000.0 / min(rng, k_rng)
    across = abs(dx - k_dx) * pixels_per_degree * 1.3714286 * frame.cos
    up_down = abs(dy - k_dy) * pixels_per_degree
    return across < 8 * (max(len(text), len(k_text)) + 2) and up_down < 21


def country_candidates(countries, rng):
    """Label candidates of countries (name, lon_east, lat, area), the largest first. Large countries
    show at the given range, smaller ones when zoomed in further. A name with no room is tried at
    half its range, down to a sixteenth of the given range: the world map is the only map of most
    countries at every zoom, so a name crowded out at the wide views still shows closer in."""
    out = []
    for n, lon, lat, a in sorted(countries, key=lambda c: -c[3]):
        start = rng if a > 100 else rng / 2 if a > 10 else rng / 4
        out.append((short_name(n), lon, lat, start, int(round(math.log2(start * 16 / rng))) + 1, True))
    return out


def labels_for(frame, kinds):
    """The labels of a map: every kind's candidates in the order of the kinds (and, within a kind,
    the most important first), thinned together so that no two crowd one another."""
    candidates = []
    for kind in kinds:
        name, _, value = kind.partition(":")
        rng = float(value or frame.range)
        if name == "states":
            codes = cached("state-codes", lambda: ["%s.%s" % tuple(l.split()[:2]) for l in open(DCW_STATES)
                                                   if l[:1].isalpha() and l.split()[0] in ("US", "CA", "MX")])
            states = sorted(cached("states", lambda: outline_names(codes)), key=lambda s: -s[3])
            candidates += [(short_name(n), lon, lat, rng, 3, True) for n, lon, lat, _ in states]
        elif name == "countries":
            codes = cached("country-codes", lambda: [l.split()[1] for l in open(DCW_COUNTRIES) if l[:1].isalpha()])
            candidates += country_candidates(cached("countries", lambda: outline_names(codes)), rng)
        elif name == "zones":
            candidates += [(fit_label(c), lon, lat, rng, 2, False) for c, lon, lat in cached("zones", zone_cities)]
        elif name == "places":
            towns, _ = cached("places", census_places)
            # Cities show up to the range, towns to half of it, villages to a quarter.
            candidates += [(fit_label(t[0]), t[1], t[2], rng * t[3], 1, False) for t in sorted(towns, key=lambda t: (-t[3], t[0]))]
        elif name == "counties":
            _, counties = cached("places", census_places)
            candidates += [(fit_label(c[0]).upper(), c[1], c[2], rng, 2, True) for c in sorted(counties)]
        else:
            fail("unknown label kind " + name)
    return thin(candidates, frame)


# ---------------------------------------------------------------------------------------------
# Writing


def number(v):
    text = ("%.6f" % v).rstrip("0").rstrip(".")
    return text if text not in ("", "-0") else "0"


def make_map(name, lat, lon_west, rng, options, out_dir):
    frame = Frame(lat, lon_west, rng)
    res = options.get("res", "l")
    detail = float(options.get("detail", rng / 4))
    tolerance = detail / 10000.0  # one pixel at the detail range
    layers = [l for l in options.get("layers", "coast,lakes,nations,states").split(",") if l]
    kinds = [k for k in options.get("labels", "").split(",") if k]
    area = options.get("area")
    box = (-frame.half_w, frame.south - frame.lat, frame.half_w, frame.north - frame.lat)

    records = []
    for layer in layers:
        for code, line in join_layer(layer_lines(frame, res, layer, area)):
            local = [frame.local(lon, la) for lon, la in line]
            # A line that jumps across the short way round (the far side of the globe) is split.
            for piece in split_jumps(local, frame):
                for clipped in clip_polyline(piece, box):
                    points = simplify(clipped, tolerance, frame.cos)
                    xy = []
                    for dx, dy in points:
                        r = frame.record(dx, dy)
                        if not xy or xy[-1] != r:
                            xy.append(r)
                    if len(xy) > 1:
                        records.append((code, xy))

    labels = labels_for(frame, kinds)
    title = options.get("title", name)
    path = os.path.join(out_dir, name)
    points = 0
    with open(path, "w", newline="\r\n") as f:
        f.write("%s, origin latitude (map Y = 0)\n" % number(frame.lat))
        f.write("%s, origin longitude (map X = 0), west positive\n" % number(frame.lon_west))
        f.write("%s, map units per degree\n" % number(frame.scale))
        f.write("%s, covered range\n" % number(rng))
        f.write("%s, detail range\n" % number(detail))
        f.write("0, not used\n0, not used\n")
        f.write("%s: made by mapmaker from GSHHG, DCW, tzdata and census data\n" % title)
        for code, xy in records:
            f.write("0, 0, %d\n" % code)
            for x, y in xy:
                f.write("%d, %d\n" % (x, y))
            points += len(xy) + 1
        f.write("0, -1, 0 labels\n")
        for text, lon, la, r in labels:
            west = frame.west_longitude(lon)
            f.write("%s, %s, %s, %s\n" % (text.replace(",", " "), number(la), number(west), number(r)))
    size = os.path.getsize(path)
    print("%-12s %6d records %3d labels %8d bytes  scale %s" % (name, points, len(labels), size, number(frame.scale)),
          file=sys.stderr)
    return "%s, %s, %s, %s" % (name, number(lat), number(lon_west), number(rng))


def join_layer(coded):
    by_code = {}
    order = []
    for code, line in coded:
        if code not in by_code:
            by_code[code] = []
            order.append(code)
        by_code[code].append(line)
    return [(code, line) for code in order for line in join_pieces(by_code[code])]


def split_jumps(points, frame):
    pieces, current = [], []
    for p in points:
        if current and abs(p[0] - current[-1][0]) > 180:
            pieces.append(current)
            current = []
        current.append(p)
    pieces.append(current)
    return [p for p in pieces if len(p) > 1]


def parse_options(tokens):
    options = {}
    for t in tokens:
        key, sep, value = t.partition("=")
        if not sep:
            fail("expected key=value, got " + t)
        options[key] = value
    return options


def run_plan(plan_path, out_dir):
    maps_dir = os.path.join(out_dir, "MAPS")
    os.makedirs(maps_dir, exist_ok=True)
    default = None
    header = []
    entries = []
    made = set()
    with open(plan_path) as f:
        for number_, row in enumerate(f, 1):
            text, _, comment = row.partition("#")
            fields = text.split()
            if not fields:
                continue
            if fields[0] == "default":
                default = [float(v) for v in fields[1:4]]
                continue
            if fields[0] == "note":
                header.append(text.split(None, 1)[1].rstrip() if len(fields) > 1 else "")
                continue
            if len(fields) < 4:
                fail("%s:%d: name, latitude, longitude and range expected" % (plan_path, number_))
            name = fields[0].upper()
            if len(name) > LABEL_WIDTH:
                fail("%s:%d: a map name has at most 12 characters" % (plan_path, number_))
            lat, lon, rng = (float(v) for v in fields[1:4])
            options = parse_options(fields[4:])
            if name not in made and (options or not os.path.exists(os.path.join(maps_dir, name))):
                make_map(name, lat, lon, rng, options, maps_dir)
                made.add(name)
            entries.append("%s, %s, %s, %s, %s" % (name, number(lat), number(lon), number(rng), comment.strip()))
    if default is None:
        fail(plan_path + ": no default line")
    if len(entries) > 137:
        fail("a map list keeps at most 137 entries without a warning at start-up")
    with open(os.path.join(out_dir, "MAPLIST.lox"), "w", newline="\r\n") as f:
        f.write("%s, default latitude (degrees north)\n" % number(default[0]))
        f.write("%s, default longitude (degrees, west positive)\n" % number(default[1]))
        f.write("%s, default range\n" % number(default[2]))
        f.write("0, not used\n")
        for line in header:
            f.write(line + "\n")
        f.write("* BEGIN *\n")
        for e in entries:
            f.write(e.rstrip(", ") + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("plan", help="make every map of a plan and the map list")
    p.add_argument("plan")
    p.add_argument("out")
    m = sub.add_parser("map", help="make one map file")
    m.add_argument("name")
    m.add_argument("lat", type=float)
    m.add_argument("lon", type=float, help="degrees, west positive")
    m.add_argument("range", type=float)
    m.add_argument("options", nargs="*", help="key=value: res, detail, layers, labels, area, title")
    m.add_argument("--out", default=".")
    args = parser.parse_args()
    if args.command == "plan":
        run_plan(args.plan, args.out)
    else:
        os.makedirs(args.out, exist_ok=True)
        print(make_map(args.name.upper(), args.lat, args.lon, args.range, parse_options(args.options), args.out))


if __name__ == "__main__":
    main()
