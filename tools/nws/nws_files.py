#!/usr/bin/env python3
"""Makes the station's two National Weather Service files.

  nws_files.py sites LAT LON RANGE [--stations FILE] > NWSposns.dat
      The observing sites within RANGE (the map list's units: 60 to a degree of latitude) of the
      centre LAT, LON (west positive), from the station list of Debian's weather-util-data
      (/usr/share/weather-util/stations.gz: every METAR station of the world with its position).
      One line a site: columns 1-5 the identifier, 8-11 the latitude as DDMM, 13-17 the longitude
      as DDDMM (west), from 20 the place name. The station's WX G loads the sites within its map
      range into the P-list as weather stations.

  nws_files.py observations [FILE] > NWSDATA.TXT
      METAR reports as published, one report a line ("KBWI 231254Z 27015KT 10SM FEW250 22/13
      A3012 RMK AO2 SLP199"), made into the station's observation lines: columns 1-4 the site,
      5-7 the report type, 8-11 the time HHMM (UTC), from 13 "PPP/TT/DD/ddff/PPP": the last three
      digits of the sea-level pressure in tenths of millibars, temperature and dew point in degrees
      F, wind direction in tens of degrees and speed in mph, and the pressure again. The station's
      WX L fills the sites of the P-list with them.
"""
import gzip
import math
import re
import sys

DEFAULT_STATIONS = "/usr/share/weather-util/stations.gz"


def read_stations(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", encoding="utf-8", errors="replace") as f:
        ident, fields = None, {}
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                if ident:
                    yield ident, fields
                ident, fields = line.strip("[]"), {}
            elif " = " in line and ident:
                key, value = line.split(" = ", 1)
                fields[key] = value
        if ident:
            yield ident, fields


def ddmm(degrees, width):
    whole = int(degrees)
    minutes = int(round((degrees - whole) * 60))
    if minutes == 60:
        whole, minutes = whole + 1, 0
    return "%0*d%02d" % (width - 2, whole, minutes)


def sites(argv):
    stations = DEFAULT_STATIONS
    if "--stations" in argv:
        at = argv.index("--stations")
        stations = argv[at + 1]
        argv = argv[:at] + argv[at + 2:]
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    lat0, lon0, rng = (float(a) for a in argv)
    cosine = math.cos(math.radians(lat0))
    count = 0
    for ident, fields in read_stations(stations):
        match = re.match(r"\(([-0-9.e]+), ([-0-9.e]+)\)", fields.get("location", ""))
        if not match or len(ident) != 4 or "metar" not in fields:
            continue
        lat = math.degrees(float(match.group(1)))
        lon_west = -math.degrees(float(match.group(2)))
        # The file's format knows northern latitudes and western longitudes only.
        if lat < 0 or lon_west < 0:
            continue
        if abs(lat - lat0) >= rng / 60 or abs(lon_west - lon0) >= rng / (60 * cosine):
            continue
        place = fields.get("description", ident).replace(", United States", "")
        sys.stdout.write("%-5s  %s %s  %s\r\n" % (ident.upper(), ddmm(lat, 4), ddmm(lon_west, 5), place[:60]))
        count += 1
    sys.stderr.write("nws_files: %d sites\n" % count)
    return 0


def fahrenheit(celsius_text):
    value = -int(celsius_text[1:]) if celsius_text.startswith("M") else int(celsius_text)
    return int(round(value * 9 / 5 + 32))


def observation(report):
    words = report.split()
    if len(words) < 3:
        return None
    site = words[0][:4].upper()
    time = next((w for w in words if re.fullmatch(r"\d{6}Z", w)), None)
    wind = next((w for w in words if re.fullmatch(r"(\d{3}|VRB)\d{2,3}(G\d{2,3})?(KT|MPS)", w)), None)
    temps = next((w for w in words if re.fullmatch(r"M?\d{2}/(M?\d{2})?", w)), None)
    if not time or not temps or temps.endswith("/"):
        return None
    slp = next((w[3:] for w in words if re.fullmatch(r"SLP\d{3}", w)), None)
    if slp is None:
        altimeter = next((w for w in words if re.fullmatch(r"[AQ]\d{4}", w)), None)
        if altimeter is None:
            return None
        mb = int(altimeter[1:]) * (0.338639 if altimeter[0] == "A" else 1.0)
        slp = "%03d" % (int(round(mb * 10)) % 1000)
    direction, speed = 0, 0
    if wind:
        direction = 0 if wind.startswith("VRB") else int(round(int(wind[:3]) / 10.0))
        knots = int(re.match(r"(?:\d{3}|VRB)(\d{2,3})", wind).group(1))
        speed = min(99, int(round(knots * (2.23694 if wind.endswith("MPS") else 1.15078))))
    temperature, dew_point = (fahrenheit(t) for t in temps.split("/"))
    text = "%s/%d/%d/%02d%02d/%s" % (slp, temperature, dew_point, direction % 100, speed, slp)
    return "%-4s%-3s%s %s" % (site, "SA", time[2:6], text)


def observations(argv):
    source = open(argv[0], encoding="utf-8", errors="replace") if argv else sys.stdin
    for report in source:
        line = observation(report.strip())
        if line:
            sys.stdout.write(line + "\r\n")
    return 0


def main(argv):
    if len(argv) >= 2 and argv[1] == "sites":
        return sites(argv[2:])
    if len(argv) >= 2 and argv[1] == "observations":
        return observations(argv[2:])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
