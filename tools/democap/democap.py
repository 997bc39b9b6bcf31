#!/usr/bin/env python3
"""democap: the demonstration capture of the bundled station (data/station/demo.cap).

An hour of packet traffic on the local channel around Bel Air, Towson and Aberdeen, Maryland (near
39.5 N 76.5 W), as the simulated TNC prints it in monitor mode: fixed stations with their position
reports and beacon texts, digipeaters, mobiles driving I-95, I-83, US-1, MD-24, MD-22 and the
Beltway, a boat on the Susquehanna Flats, objects with their kills, two weather stations (one
sending raw 14-character U-II records), grid-square reports, a DF hunt, GPS trackers sending NMEA,
messages, queries, and the packets the station turns away (too long, no ">", a bad header, a
destination it does not take, its own packets digipeated back, binary NET/ROM broadcasts).

All callsigns are made up. The capture starts at 10:00 local time (15:00 UTC) on the 23rd; the
time stamps in the reports follow that clock. Run by hand; the output is committed:

    tools/democap/democap.py                 # writes data/station/demo.cap
    tools/democap/democap.py --out FILE

The same seed always gives the same capture.
"""

import argparse
import math
import os
import random
import sys

SEED = 5031
DURATION = 3600
YEAR = 2026
MONTH = 12
DAY = 23
START_HOUR = 10  # local time at second 0
UTC_OFFSET = 5   # hours from local time to UTC
OWN_CALL = "N0LXE"
MAX_LINE = 128   # the station turns longer lines away

# ---------------------------------------------------------------------------------------------
# Places and roads (latitude north, longitude WEST positive).

ROADS = {
    "I-95": [(39.2850, 76.5650), (39.3190, 76.5350), (39.3420, 76.5070), (39.3650, 76.4800),
             (39.3840, 76.4470), (39.4090, 76.4040), (39.4330, 76.3650), (39.4590, 76.3170),
             (39.4730, 76.2850), (39.4930, 76.2350), (39.5130, 76.1950), (39.5400, 76.1450),
             (39.5610, 76.1100), (39.5860, 76.0860)],
    "I-83": [(39.3070, 76.6150), (39.3350, 76.6310), (39.3620, 76.6410), (39.3930, 76.6420),
             (39.4350, 76.6390), (39.4630, 76.6440), (39.4920, 76.6510), (39.5350, 76.6580),
             (39.5830, 76.6690), (39.6280, 76.6700), (39.6630, 76.6770), (39.7200, 76.6600)],
    "US-1": [(39.3230, 76.5620), (39.3560, 76.5250), (39.3850, 76.4900), (39.4130, 76.4580),
             (39.4440, 76.4230), (39.4770, 76.4020), (39.5060, 76.3810), (39.5250, 76.3530),
             (39.5360, 76.3380), (39.5600, 76.3200), (39.6050, 76.2750), (39.6550, 76.2000),
             (39.6750, 76.1700)],
    "MD-24": [(39.4200, 76.2940), (39.4500, 76.2920), (39.4730, 76.2870), (39.5000, 76.3150),
              (39.5230, 76.3330), (39.5500, 76.3600), (39.5770, 76.3900), (39.6200, 76.4000),
              (39.6620, 76.3800)],
    "I-695": [(39.4030, 76.6020), (39.3980, 76.5700), (39.3890, 76.5420), (39.3780, 76.5100),
              (39.3680, 76.4830), (39.3450, 76.4650), (39.3200, 76.4590), (39.2870, 76.4630)],
    "MD-22": [(39.5090, 76.1660), (39.5230, 76.2050), (39.5450, 76.2350), (39.5600, 76.2530),
              (39.5450, 76.2950), (39.5380, 76.3300)],
    "FLATS": [(39.5480, 76.0720), (39.5300, 76.0500), (39.5050, 76.0450), (39.4800, 76.0650),
              (39.4600, 76.0900)],
}

# The first stretch of US-1, Baltimore to Bel Air.
ROADS["US-1 to Bel Air"] = ROADS["US-1"][:9]

# The hidden transmitter of the DF hunt, near the Gunpowder Falls.
FOX = (39.4680, 76.5200)

# ---------------------------------------------------------------------------------------------
# Text helpers.


def clock(t):
    """Local hour and minute at second t."""
    minutes = START_HOUR * 60 + int(t) // 60
    return (minutes // 60) % 24, minutes % 60


def ddhhmm(t, utc=False):
    hour, minute = clock(t)
    if utc:
        hour = (hour + UTC_OFFSET) % 24
    return "%02d%02d%02d" % (DAY, hour, minute)


def lat_text(lat):
    hemisphere = "N" if lat >= 0 else "S"
    lat = abs(lat)
    d = int(lat)
    m = (lat - d) * 60
    return "%02d%05.2f%s" % (d, m, hemisphere)


def lon_text(lon):
    hemisphere = "W" if lon >= 0 else "E"
    lon = abs(lon)
    d = int(lon)
    m = (lon - d) * 60
    return "%03d%05.2f%s" % (d, m, hemisphere)


def position_field(lat, lon, table="/"):
    return lat_text(lat) + table + lon_text(lon)


def nmea_lat(lat):
    d = int(lat)
    return "%02d%06.3f,N" % (d, (lat - d) * 60)


def nmea_lon(lon):
    d = int(lon)
    return "%03d%06.3f,W" % (d, (lon - d) * 60)


def nmea(body):
    checksum = 0
    for c in body:
        checksum ^= ord(c)
    return "$%s*%02X" % (body, checksum)


def utc_hhmmss(t):
    seconds = (START_HOUR + UTC_OFFSET) * 3600 + int(t)
    return "%02d%02d%02d" % ((seconds // 3600) % 24, (seconds // 60) % 60, seconds % 60)


def locator(lat, lon):
    """Maidenhead locator of a position (west positive longitude)."""
    x = 180 - lon
    y = lat + 90
    return (chr(ord("A") + int(x // 20)) + chr(ord("A") + int(y // 10)) +
            str(int((x % 20) // 2)) + str(int(y % 10)) +
            chr(ord("a") + int((x % 2) * 12)) + chr(ord("a") + int((y - math.floor(y)) * 60 / 2.5)))


def bearing(frm, to):
    """Degrees from one place to another, flat-earth over these few miles."""
    dy = to[0] - frm[0]
    dx = (frm[1] - to[1]) * math.cos(math.radians(frm[0]))  # east positive
    return (math.degrees(math.atan2(dx, dy)) + 360) % 360


def name9(name):
    return (name + " " * 9)[:9]


# ---------------------------------------------------------------------------------------------
# Movement along a road.


def along(points, distance_nm):
    """Place and course after `distance_nm` nautical miles along a polyline; None past its end."""
    for (a, b) in zip(points, points[1:]):
        dy = (b[0] - a[0]) * 60
        dx = (a[1] - b[1]) * 60 * math.cos(math.radians(a[0]))
        length = math.hypot(dx, dy)
        if distance_nm <= length:
            f = distance_nm / length if length else 0
            course = (math.degrees(math.atan2(dx, dy)) + 360) % 360
            return (a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f), course
        distance_nm -= length
    return None


def road_length(points):
    total = 0
    for (a, b) in zip(points, points[1:]):
        dy = (b[0] - a[0]) * 60
        dx = (a[1] - b[1]) * 60 * math.cos(math.radians(a[0]))
        total += math.hypot(dx, dy)
    return total


# ---------------------------------------------------------------------------------------------
# The capture.


class Capture:
    def __init__(self):
        self.lines = []  # (second, order, text, timed)
        self.order = 0

    def add(self, t, text, follows=False):
        """A monitor line heard at second t; `follows` prints it right after the line before."""
        if follows and self.lines:
            t = self.lines[-1][0]
        if t < 0 or t >= DURATION:
            return
        self.order += 1
        self.lines.append((round(t, 1), self.order, text, not follows))

    def write(self, out):
        out.write(HEADER)
        self.lines.sort(key=lambda line: (line[0], line[1]))
        for t, _, text, timed in self.lines:
            stamp = ("@%g " % t) if timed else ""
            out.write(stamp.encode("latin-1") + text.encode("latin-1") + b"\n")


HEADER = ("# LOXE demonstration capture: an hour on the local packet channel around Bel Air, Towson and\n"
          "# Aberdeen, Maryland (near 39.5 N 76.5 W), as the TNC prints it in monitor mode. The demo\n"
          "# station is N0LXE. \"@SECONDS \" is the moment after the port opens at which a line is heard;\n"
          "# a line without it follows the one before at the character rate. All callsigns are made up.\n"
          "# Made by tools/democap/democap.py; make it again there rather than editing it here.\n"
          "# The report time stamps follow the clock of this base moment (local time at second 0); the\n"
          "# simulated TNC's restamp option moves them to the moment the replay starts.\n"
          "# base %04d-%02d-%02d %02d:00\n" % (YEAR, MONTH, DAY, START_HOUR)).encode("latin-1")


def path(rng, direct_share=0.3):
    """The digipeater part of a header as the TNC shows it."""
    choices = [",RELAY*", ",W3XYZ-1*", ",W3XYZ-1*,WIDE", ",RELAY*,WIDE", ",K3RLY-2*", ",N3DIG-1*",
               ",RELAY,WIDE", ",W3XYZ-1,K3RLY-2*"]
    if rng.random() < direct_share:
        return ""
    return rng.choice(choices)


def heard(cap, rng, t, source, destination, info, digi_copy=0.25):
    """A packet heard at t; sometimes heard again a moment later through a digipeater."""
    cap.add(t, "%s>%s%s:%s" % (source, destination, path(rng), info))
    if rng.random() < digi_copy:
        cap.add(t + rng.uniform(1.0, 2.5), "%s>%s,W3XYZ-1*:%s" % (source, destination, info))


def decaying(start, first, maximum, factor=2.0, add=2.0, end=DURATION):
    """Transmit moments on a decaying interval, as the stations on this channel send."""
    t, interval = start, first
    while t < end:
        yield t
        t += interval
        interval = min(interval * factor + add, maximum)


# Fixed stations: callsign, place, symbol, position comment, beacon text, format.
FIXED = [
    ("W3MNO", (39.4958, 76.5233), "-", "Home station, QRV 2m", "Monitoring 145.79 and 147.09", "@"),
    ("K3HCR", (39.5807, 76.3858), "-", "Harford Co ARES", "ARES net Thursdays 1930 on 147.09", "@"),
    ("N3KZT", (39.5143, 76.4085), "-", "Fallston", "QRV 2m/70cm, ask for Ken", "@"),
    ("KB3FUR", (39.4751, 76.3005), "-", "Abingdon", "Working on the antenna, back soon", "!"),
    ("W3ABD", (39.5093, 76.1641), "-", "Aberdeen", "Aberdeen Proving Ground ARC", "!later"),
    ("K3HDG", (39.5493, 76.0915), "-", "Havre de Grace", "Listening 146.52 simplex", "@"),
    ("N3TWN", (39.4015, 76.6019), "-", "Towson", "Towson U ARC station", "@"),
    ("KC3PKV", (39.3773, 76.5394), "-", "Parkville", "Baltimore Co RACES", "z"),
    ("WA3CKY", (39.4815, 76.6437), "-", "Cockeysville", "Hunt Valley repeater trustee", "@"),
    ("KB3JPV", (39.6015, 76.4797), "-", "Jarrettsville", "Jarrettsville, 5 el yagi on 2m", "!"),
    ("W3EDG", (39.4187, 76.2944), "-", "Edgewood", "Edgewood, 147.06 repeater", "@"),
    ("K3PHL", (39.4126, 76.4638), "-", "Perry Hall", "Perry Hall, QRV HF and VHF", "@"),
    ("N3ESX", (39.3093, 76.4750), "-", "Essex", "Essex-Middle River ARC", "z"),
    ("W3DND", (39.2507, 76.5205), "-", "Dundalk", "Dundalk ARC, net Mon 2000", "@"),
    ("KC3OWM", (39.4196, 76.7803), "-", "Owings Mills", "Owings Mills, mostly HF", "!"),
    ("N3FHL", (39.5873, 76.3494), "-", "Forest Hill", "Forest Hill, 2m packet only", "@"),
]

DIGIS = [
    ("W3XYZ-1", (39.5360, 76.4730), "Harford Co digi, Bel Air 650ft", "W3XYZ-1/R RELAY/D WIDE/D BELAIR/N"),
    ("K3RLY-2", (39.3980, 76.6050), "Towson digi", "K3RLY-2/R RELAY/D WIDE/D"),
    ("N3DIG-1", (39.5170, 76.1700), "Aberdeen digi", "N3DIG-1/R RELAY/D ABDNOD/N"),
]

# Mobiles: callsign, road, reversed, start second, speed (knots), symbol, format, comment.
MOBILES = [
    ("KC3ABC-9", "US-1 to Bel Air", False, 60, 39, ">", "@", "Mobile to Bel Air"),
    ("N3MRT-9", "I-95", False, 300, 54, ">", "!", "I-95 commute, 146.52"),
    ("W3TRK-9", "I-83", False, 900, 50, "k", "@", "Truck north on I-83"),
    ("K3BUS-9", "MD-24", False, 1500, 35, "U", "@", "Harford Transit"),
    ("KB3VAN-9", "I-695", False, 400, 48, "v", "@", "Beltway east"),
    ("N3ICE-9", "I-95", True, 1200, 56, ">", "z", "Southbound to BWI"),
    ("KC3RDR-9", "MD-22", False, 2000, 33, ">", "@", "Aberdeen to Bel Air"),
    ("AB3CD-9", "US-1", True, 2500, 35, "j", "!", "Jeep to Baltimore"),
    ("KC3SAL-8", "FLATS", False, 200, 5, "Y", "@", "Sailing the Flats"),
]

DF_STATIONS = [
    ("W3DFA", (39.5400, 76.3450)),
    ("K3DFB", (39.4050, 76.4650)),
    ("N3DFC", (39.6000, 76.4750)),
]


def fixed_station(cap, rng, call, place, symbol, comment, beacon, kind):
    lat, lon = place
    phase = rng.uniform(5, 300)
    for t in decaying(phase, rng.uniform(200, 400), 750):
        t += rng.uniform(-20, 20)
        if kind == "@" or kind == "z":
            info = "%s%s/%s%s%s" % (kind, ddhhmm(t, kind == "z"), position_field(lat, lon), symbol, comment)
            heard(cap, rng, t, call, "LOXE", info)
        elif kind == "!":
            # A TNC's own beacon carrying the position.
            heard(cap, rng, t, call, "BEACON", "!%s%s %s" % (position_field(lat, lon), symbol, comment))
        else:
            # A beacon that names the station before its position.
            heard(cap, rng, t, call, "BEACON", "%s !%s%s" % (comment, position_field(lat, lon), symbol))
    for t in decaying(phase + rng.uniform(30, 120), rng.uniform(600, 1200), 1800, 1.5):
        info = "@%s/%s" % (ddhhmm(t), beacon) if kind in "@z" else beacon
        heard(cap, rng, t, call, "LOXE" if kind in "@z" else "BEACON", info)


def digipeater(cap, rng, call, place, text, ident):
    lat, lon = place
    phase = rng.uniform(0, 120)
    t = phase
    while t < DURATION:
        cap.add(t, "%s>BEACON:!%s#%s" % (call, position_field(lat, lon), text))
        cap.add(t + 1.5, "%s>ID:%s" % (call, ident), follows=True)
        t += 600 + rng.uniform(-5, 5)


def mobile(cap, rng, call, road, reverse, start, speed, symbol, kind, comment):
    points = list(reversed(ROADS[road])) if reverse else ROADS[road]
    t = start
    travelled = 0.0
    last = None
    while t < DURATION:
        where = along(points, travelled)
        if where is None:
            # Arrived: one report standing still, then the station rests.
            (lat, lon), course = last
            info = "@%s/%s%s000/000 Parked" % (ddhhmm(t), position_field(lat, lon), symbol)
            heard(cap, rng, t, call, "LOXE", info)
            return
        (lat, lon), course = where
        last = where
        knots = max(1, int(speed + rng.uniform(-6, 6)))
        cs = "%03d/%03d" % (int(course) or 360, knots)
        if kind == "!":
            info = "!%s%s%s %s" % (position_field(lat, lon), symbol, cs, comment)
            heard(cap, rng, t, call, "GPS", info)
        else:
            stamp = ddhhmm(t, kind == "z")
            info = "%s%s/%s%s%s/%s" % (kind, stamp, position_field(lat, lon), symbol, cs, comment)
            heard(cap, rng, t, call, "LOXE", info)
        step = rng.uniform(60, 150)
        travelled += speed * step / 3600.0
        t += step


def nmea_tracker(cap, rng, call, road, reverse, start, speed, sentences):
    points = list(reversed(ROADS[road])) if reverse else ROADS[road]
    t = start
    travelled = 0.0
    while t < DURATION:
        where = along(points, travelled)
        if where is None:
            return
        (lat, lon), course = where
        knots = speed + rng.uniform(-4, 4)
        hms = utc_hhmmss(t)
        if sentences == "RMC":
            body = "GPRMC,%s,A,%s,%s,%05.1f,%05.1f,%02d1226,010.5,W" % (
                hms, nmea_lat(lat), nmea_lon(lon), knots, course, DAY)
            heard(cap, rng, t, call, "GPS", nmea(body), digi_copy=0)
        else:
            gga = "GPGGA,%s,%s,%s,1,06,1.2,%05.1f,M,-33.8,M,," % (hms, nmea_lat(lat), nmea_lon(lon),
                                                                rng.uniform(40, 160))
            vtg = "GPVTG,%05.1f,T,%05.1f,M,%05.1f,N,%05.1f,K" % (course, (course + 11) % 360, knots, knots * 1.852)
            src = call + ">GPS" + path(rng) + ":"
            cap.add(t, src + nmea(gga))
            cap.add(t, src + nmea(vtg), follows=True)
        step = rng.uniform(45, 90)
        travelled += speed * step / 3600.0
        t += step


def weather(cap, rng):
    # A U-II station on a TNC that beacons its raw record: the position first, then the records.
    call, (lat, lon) = "KB3WXA", (39.4012, 76.4620)
    cap.add(15, "%s>BEACON,RELAY*:!%s_ Perry Hall WX, U-II on the tower" % (call, position_field(lat, lon)))
    counter = 0x01A4
    t = 40.0
    temperature = 39.0
    while t < DURATION:
        direction = rng.choice([11, 12, 12, 13])  # WNW to NW, in sixteenths
        kmh = int(rng.uniform(8, 22))
        temperature += rng.uniform(-0.2, 0.5)
        if rng.random() < 0.1:
            counter += 1
        record = "#%X%02X%02X%s%04X" % (direction, kmh, int(temperature) + 56, "27F1", counter)
        assert len(record) == 14
        cap.add(t, "%s>WX%s:%s" % (call, path(rng), record))
        t += 300 + rng.uniform(-3, 3)
    cap.add(1805, "%s>BEACON,RELAY*:!%s_ Perry Hall WX, U-II on the tower" % (call, position_field(lat, lon)))

    # A station that reports its weather as positions.
    call, (lat, lon) = "N3WXB", (39.5592, 76.2456)
    t = 30.0
    temperature = 41.0
    while t < DURATION:
        temperature += rng.uniform(-0.3, 0.6)
        wind = "%03d/%03d" % (rng.choice([290, 300, 315, 320]), int(rng.uniform(4, 14)))
        info = "@%s/%s_%s/T%03d/D028/R00/B135/WX rept" % (ddhhmm(t), position_field(lat, lon), wind, int(temperature))
        heard(cap, rng, t, call, "LOXE", info)
        t += 600 + rng.uniform(-10, 10)
    # And one whose anemometer has given up.
    call, (lat, lon) = "W3WND", (39.4640, 76.6380)
    for t in (700, 1900, 3100):
        heard(cap, rng, t, call, "LOXE", "@%s/%s_%%%%%%/%%%%%%/T038/WX rept" % (ddhhmm(t), position_field(lat, lon)))


def objects(cap, rng):
    # Harford EOC: a traffic accident on I-95, then its kill when the road is clear.
    spot = (39.4700, 76.2900)
    start, cleared = 1300, 2700
    for t in decaying(start, 8, 750, 1.5):
        if t >= cleared:
            break
        info = "%s*%s/%s/ I-95 NB exit 77, right lane closed" % (name9("ACCIDENT"), ddhhmm(start), position_field(*spot))
        heard(cap, rng, t, "N3EOC", "LOXE", info, digi_copy=0)
    for k in range(3):
        info = "%s_%s/%s/ cleared" % (name9("ACCIDENT"), ddhhmm(cleared), position_field(*spot))
        heard(cap, rng, cleared + k * 10, "N3EOC", "LOXE", info, digi_copy=0)
    cap.add(1250, "N3EOC>LOXE,W3XYZ-1*:@%s/%s/Harford Co EOC, Hickory" % (ddhhmm(1250), position_field(39.5640, 76.3190)))

    # The toy drive at the mall, kept on the air all hour.
    spot = (39.5176, 76.3512)
    for t in decaying(500, 8, 750, 1.5):
        info = "%s*%s/%s/ Toys for Tots drop-off until 1700" % (name9("TOYS4TOTS"), ddhhmm(500), position_field(*spot))
        heard(cap, rng, t, "K3HCR", "LOXE", info, digi_copy=0)

    # The net control post for the fox hunt, moved once.
    for t, spot in ((1750, (39.4900, 76.4950)), (1900, (39.4880, 76.5010)), (2300, (39.4880, 76.5010))):
        info = "%s*%s/%s/ Fox hunt start/finish" % (name9("FOXHUNT"), ddhhmm(t), position_field(*spot))
        heard(cap, rng, t, "W3DFA", "LOXE", info, digi_copy=0)

    # Kills of objects nobody here has heard of: from a station heard only now, and from a known one.
    cap.add(2210, "K3ZZZ>LOXE,RELAY*:%s_%s/%s/ gone" % (name9("OLDSPOT"), ddhhmm(2210), position_field(39.45, 76.55)))
    cap.add(2950, "K3HCR>LOXE:%s_%s/%s/ done" % (name9("PARADE"), ddhhmm(2950), position_field(39.5350, 76.3480)))


def grid_reports(cap, rng):
    where = (39.6270, 76.3990)
    for t in (700, 2800):
        cap.add(t, "K3GRD>LOXE,RELAY*:[%s]Portable at Rocks State Park, 2m HT" % locator(*where)[:4])
    where = (39.5520, 76.4080)
    for t in (950, 1850, 2750):
        cap.add(t, "KC3HIK-7>LOXE,W3XYZ-1*:[%s]Hiking the Ma and Pa trail" % locator(*where))
    # A station with the new report format marks its grid report with "@".
    cap.add(1650, "W3NEW>LOXE:@%s]Havre de Grace, grid only" % locator(39.5500, 76.1000)[:4])


def df_hunt(cap, rng):
    for call, place in DF_STATIONS:
        t = 1900 + rng.uniform(0, 120)
        while t < 3100:
            b = int(bearing(place, FOX) + rng.uniform(-6, 6)) % 360 or 360
            q = rng.choice([5, 6, 7, 8])
            info = "@%s/%s\\000/000/%03d/90%d/DF Bearing & Quality" % (ddhhmm(t), position_field(*place), b, q)
            heard(cap, rng, t, call, "LOXE", info, digi_copy=0)
            t += rng.uniform(180, 320)
    # A mobile with a Doppler unit closing in.
    points = [(39.5350, 76.4700), (39.5050, 76.4950), (39.4800, 76.5150), (39.4700, 76.5190)]
    t, travelled = 2000.0, 0.0
    while t < 3200:
        where = along(points, travelled)
        if where is None:
            break
        place, course = where
        b = int(bearing(place, FOX) + rng.uniform(-10, 10)) % 360 or 360
        info = "@%s/%s\\%03d/%03d/%03d/%d0%d/DSI DF Brg/Qual" % (
            ddhhmm(t), position_field(*place), int(course) or 360, 22, b, rng.choice([4, 6, 8]), rng.choice([4, 5, 7]))
        heard(cap, rng, t, "K3DFM-9", "DF", info, digi_copy=0)
        t += rng.uniform(90, 140)
        travelled += 22 * 120 / 3600.0
    cap.add(3200, "W3DFA>LOXE,W3XYZ-1*:@%s/Fox found at the Gunpowder, thanks all" % ddhhmm(3200))


def messages(cap, rng):
    def msg(t, frm, to, text, number=None, via=",RELAY*"):
        body = "%s:%s" % (name9(to), text) + ("{%d" % number if number is not None else "")
        cap.add(t, "%s>LOXE%s:%s" % (frm, via, body))

    msg(75, "W3MNO", "KC3ABC-9", "See you at the net tonight", 3)
    msg(110, "KC3ABC-9", "W3MNO", "ack3", via=",W3XYZ-1*")
    msg(640, "W3ABD", "K3HDG", "QSY 146.55?", 7)
    msg(700, "W3ABD", "K3HDG", "QSY 146.55?", 7)
    msg(712, "K3HDG", "W3ABD", "ack7")
    msg(1000, "K3HCR", OWN_CALL, "Welcome to the Harford ARES net", 1, ",W3XYZ-1*")
    msg(1031, "K3HCR", OWN_CALL, "Welcome to the Harford ARES net", 1, ",W3XYZ-1*")
    msg(1460, "N3TWN", OWN_CALL, "?LOXE?")
    msg(1555, "N3EOC", "BLN1", "Skywarn net 1900 on 147.09, all welcome")
    msg(2100, "KC3PKV", OWN_CALL, "Are you on 147.09 tonight?", 4, ",K3RLY-2*")
    msg(2420, "K3DFB", "W3DFA", "Getting strong signal from the SW", 2, "")
    msg(2460, "W3DFA", "K3DFB", "ack2", via="")
    msg(3350, "W3MNO", "KC3ABC-9", "Running late, start without me", 4)


def queries(cap, rng):
    cap.add(1400, "KB3FUR>LOXE,RELAY*:?LOXE?")
    cap.add(2200, "N3KZT>LOXE:?WX?")
    cap.add(3000, "W3EDG>LOXE,W3XYZ-1*:?LOXE?")
    cap.add(2600, "KC3OWM>BEACON:Ping! anyone on frequency?")


def rejects(cap, rng):
    # Other software's stations, on destinations this station does not take.
    cap.add(130, "N3ABC-9>QQTEST,W3XYZ-1*,RELAY:!3931.20N/07625.10W>045/038 Not for this station")
    cap.add(455, "KC3APR>APN382,WIDE2-1:!3926.40N/07634.55W-PHG2360/Parkville digi")
    cap.add(1320, "N3ABC-9>QQTEST,W3XYZ-1*,RELAY:!3933.85N/07621.90W>045/041 Not for this station")
    cap.add(2730, "W3OTH>APU25N,RELAY*:>Running another program")
    cap.add(1120, "KB3TST>TEST:test 1 2 3")
    # NET/ROM node broadcasts: binary, on their own destination.
    for t in (245, 1445, 2645):
        cap.add(t, "W3NET-7>NODES:\xff" + "BALNOD" + "".join(chr(ord(c) << 1) for c in "K3RLY ") + "\x60\xc0")
    # Too long for the station.
    long_text = ("Welcome to the Harford County ARES packet network. Nets Thursdays 1930 on 147.09, "
                 "all amateurs welcome, check in by voice or packet, 73 de Ken")
    cap.add(820, "KC3LNG>BEACON,W3XYZ-1*:" + long_text)
    cap.add(2820, "KC3LNG>BEACON,W3XYZ-1*:" + long_text)
    # No ">" where the source must end it.
    cap.add(333, "W3>LOXE:too short a call")
    cap.add(1733, "KC3ABCDEF12>LOXE:@231028/3930.00N/07630.00W-too long a call")
    cap.add(2233, "Link state is: DISCONNECTED")
    # Bad headers: nothing worth having after the separator.
    cap.add(555, "N3XYZ>LOXE:hi")
    cap.add(2555, "K3PHL>LOXE:")
    # The demo station's own packets, digipeated back.
    cap.add(160, "%s>LOXE,W3XYZ-1*:@%s/3930.00N/07630.00W-LOXE demo station" % (OWN_CALL, ddhhmm(158)))
    cap.add(1960, "%s>LOXE,W3XYZ-1*:@%s/LOXE 5.03 on line." % (OWN_CALL, ddhhmm(1958)))
    # A TNC prompt glued to the front of a monitored line.
    cap.add(1275, "cmd:W3ABD>BEACON:Aberdeen Proving Ground ARC !3930.56N/07609.85W-")
    # A line cut short on the way: no separator at all.
    cap.add(1555.5, "W3MNO>LOXE,RELAY*")


def damaged(cap, rng):
    # What a weak signal or a misconfigured station leaves behind.
    cap.add(605, "KC3ABC-9>LOXE,RELAY*:@%s/3931.7\xb1N/0762\xe7.33W>045/04\x85/Mobile to Bel Air" % ddhhmm(605))
    cap.add(1111, "N3BAD>LOXE:!3959.99N/0763O.2OW>bad digits from a bad GPS")
    cap.add(1212, "N3BAD>LOXE:!9999.99N/99999.99W/GPS not locked")
    cap.add(1313, "N3BAD>LOXE:!3930.00N/07630.00 >no hemisphere on the longitude")
    cap.add(2020, "N3BAD>LOXE:@%s/3930.00N\\07630.00W#alternate table, not a position here" % ddhhmm(2020))
    cap.add(2121, "N3BAD>LOXE:!3930.00N/")
    cap.add(3030, "N3BAD>LOXE:[FM1]short grid")


def build():
    rng = random.Random(SEED)
    cap = Capture()
    for call, place, symbol, comment, beacon, kind in FIXED:
        fixed_station(cap, rng, call, place, symbol, comment, beacon, kind)
    for call, place, text, ident in DIGIS:
        digipeater(cap, rng, call, place, text, ident)
    for m in MOBILES:
        mobile(cap, rng, *m)
    nmea_tracker(cap, rng, "N3GPS-5", "I-95", True, 600, 55, "RMC")
    nmea_tracker(cap, rng, "K3TRK-11", "I-83", True, 1800, 48, "GGA")
    weather(cap, rng)
    objects(cap, rng)
    grid_reports(cap, rng)
    df_hunt(cap, rng)
    messages(cap, rng)
    queries(cap, rng)
    rejects(cap, rng)
    damaged(cap, rng)
    return cap


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "data", "station", "demo.cap"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=default_out, help="the capture file to write")
    args = parser.parse_args()
    cap = build()
    with open(args.out, "wb") as out:
        cap.write(out)
    long_lines = sum(1 for line in cap.lines if len(line[2]) > MAX_LINE)
    print("%s: %d lines, %d too long on purpose" % (args.out, len(cap.lines), long_lines), file=sys.stderr)


if __name__ == "__main__":
    main()
