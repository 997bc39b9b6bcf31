#!/usr/bin/env python3
"""Writes a recorded GPS drive: one GGA, RMC and VTG sentence a second, as a 4800-baud receiver
sends them, for a vehicle driving from a start point on a course at a speed.

    tools/sensorlogs/nmea_drive.py START_LAT START_LON COURSE KNOTS SECONDS [UTC_HHMMSS] > drive.nmea

Latitude north positive, longitude WEST positive (as the station's map list has them). The file
is what `--com2 replay:drive.nmea` plays back on the sensor port.
"""
import math
import sys


def checksum(body):
    value = 0
    for ch in body:
        value ^= ord(ch)
    return "%02X" % value


def sentence(body):
    return "$%s*%s\r\n" % (body, checksum(body))


def nmea_latitude(degrees):
    hemisphere = "N" if degrees >= 0 else "S"
    degrees = abs(degrees)
    whole = int(degrees)
    return "%02d%07.4f" % (whole, (degrees - whole) * 60), hemisphere


def nmea_longitude(west_degrees):
    hemisphere = "W" if west_degrees >= 0 else "E"
    degrees = abs(west_degrees)
    whole = int(degrees)
    return "%03d%07.4f" % (whole, (degrees - whole) * 60), hemisphere


def main(argv):
    if len(argv) < 6:
        sys.stderr.write(__doc__)
        return 2
    latitude, longitude, course, knots, seconds = (float(a) for a in argv[1:6])
    start = argv[6] if len(argv) > 6 else "150000"
    clock = int(start[0:2]) * 3600 + int(start[2:4]) * 60 + int(start[4:6])
    out = sys.stdout
    for second in range(int(seconds)):
        t = (clock + second) % 86400
        hhmmss = "%02d%02d%02d" % (t // 3600, t // 60 % 60, t % 60)
        lat_text, ns = nmea_latitude(latitude)
        lon_text, ew = nmea_longitude(longitude)
        out.write(sentence("GPGGA,%s.00,%s,%s,%s,%s,1,08,0.9,%.1f,M,-33.9,M,," %
                           (hhmmss, lat_text, ns, lon_text, ew, 120.0 + (second % 7) * 0.1)))
        out.write(sentence("GPRMC,%s.00,A,%s,%s,%s,%s,%05.1f,%05.1f,231226,11.2,W" %
                           (hhmmss, lat_text, ns, lon_text, ew, knots, course)))
        out.write(sentence("GPVTG,%05.1f,T,%05.1f,M,%05.1f,N,%05.1f,K" %
                           (course, (course + 11.2) % 360, knots, knots * 1.852)))
        # The satellites in view, as receivers send them every second: with them a second of
        # sentences fills about a second of the 4800-baud line, so a replay keeps real time.
        out.write(sentence("GPGSA,A,3,03,06,09,14,17,19,22,28,,,,,1.8,0.9,1.5"))
        for page, sats in enumerate(((3, 6, 9, 14), (17, 19, 22, 28), (31, 32, 1, 11)), start=1):
            fields = ",".join("%02d,%02d,%03d,%02d" % (sat, 20 + 7 * k, (sat * 37) % 360, 30 + k)
                              for k, sat in enumerate(sats))
            out.write(sentence("GPGSV,3,%d,12,%s" % (page, fields)))
        # One second of driving: a nautical mile is a minute of latitude.
        miles = knots / 3600.0
        latitude += miles * math.cos(math.radians(course)) / 60.0
        longitude -= miles * math.sin(math.radians(course)) / 60.0 / math.cos(math.radians(latitude))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
