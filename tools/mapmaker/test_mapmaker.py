#!/usr/bin/env python3
"""Label placement rules of mapmaker: runs without the geodata."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mapmaker  # noqa: E402


class FitLabel(unittest.TestCase):
    def test_names_fit_and_keep_their_key_words(self):
        cases = [
            ("Baltimore", "Baltimore"),                      # short names stay as they are
            ("Pleasant Hill", "Plsnt Hill"),
            ("Mount Pleasant Township", "Mt Plsnt Twp"),
            ("Port-au-Prince", "Pt-au-Prince"),
            ("PRINCE GEORGE'S", "PR GEORGE'S"),              # capitals keep their case
            ("Prince William", "Pr William"),
            ("Bernardsville", "Bernardsvlle"),              # vowels go from inside the longest word
            ("Addison (Webster Springs)", "Addison"),
            # Joining words go before any vowel does, and a label never ends on one.
            ("Arden on the Severn", "Arden Severn"),
            ("Camden-on-Gauley", "Camdn-Gauley"),
            ("Havre de Grace", "Havre Grace"),
            ("Lake of the Woods", "Lk of Woods"),
            ("Point of Rocks", "Pt of Rocks"),               # a short form alone is enough
            ("The Pinehills", "Pinehills"),
            # A kind word at the end goes before short words lose their vowels.
            ("Bull Run Mountain Estates", "Bull Run Mtn"),
            ("Fort  Washington Heights", "Ft Washingtn"),
            # Postal and other common short forms.
            ("Cape May Court House", "Cape May CH"),
            ("Spotsylvania Courthouse", "Sptsylvna CH"),
            ("Northwest Harwich", "NW Harwich"),
            ("Chenango Bridge", "Chenango Brg"),
            ("Atlantic Highlands", "Atlantc Hlds"),
            ("Wilburton Number One", "Wilbrtn No 1"),       # the two Wilburtons stay apart
            ("Wilburton Number Two", "Wilbrtn No 2"),
            # Words of four letters or fewer keep their vowels; long ones lose all they have to.
            ("Big Stone Gap", "Big Stne Gap"),
            ("Jefferson Davis", "Jffrsn Davis"),
            ("Little Orleans", "Little Orlns"),
            # Only the first words fit: never ending on a joining word or a word like "South", and
            # never a lone "Upper" or "New".
            ("Rochester Institute of Technology", "Rochstr Inst"),
            ("South Georgia and the South Sandwich Islands", "S Georgia"),
            ("Bonaire, Sint Eustatius and Saba", "Bonaire"),
            ("Upper Stewartsville", "Up Stwrtsvll"),
            ("New Schaefferstown", "New Schffrst"),
            ("Saint Barth\u00e9lemy", "St Barthelmy"),          # accents go: one byte, one character
        ]
        for name, label in cases:
            with self.subTest(name=name):
                self.assertEqual(mapmaker.fit_label(name), label)

    def test_every_label_is_short_enough_and_ends_on_a_letter_of_the_name(self):
        for name in ["Louisville/Jefferson County metro government", "Saint Vincent and the Grenadines",
                     "Lexington-Fayette urban county", "Aguascalientes", "Llanfairpwllgwyngyll",
                     "Highland-on-the-Lake", "King and Queen Court House", "Lake Norman of Catawba"]:
            with self.subTest(name=name):
                label = mapmaker.fit_label(name)
                self.assertLessEqual(len(label), mapmaker.LABEL_WIDTH)
                self.assertEqual(label[0], name[0])
                self.assertEqual(label, mapmaker.fit_label(name))
                last = label.replace("-", " ").replace("&", " & ").split()[-1].lower()
                self.assertNotIn(last, mapmaker.FILLER_WORDS)
                self.assertNotIn(last, mapmaker.LEADING_WORDS)


class Outlines(unittest.TestCase):
    """outline_names on a stand-in for gmt that answers as gmt does."""

    def setUp(self):
        self.calls = []
        self.saved = mapmaker.gmt_lines
        mapmaker.gmt_lines = self.fake_gmt

    def tearDown(self):
        mapmaker.gmt_lines = self.saved

    rings = {
        # A 10 by 10 degree country with a 2 by 2 hole, which is a country of its own.
        "OU": [("Outer", [(0.0, 0.0), (10.0, 0.0), (10.0, 10.0), (0.0, 10.0)]),
               ("-Ph Outer", [(6.0, 6.0), (8.0, 6.0), (8.0, 8.0), (6.0, 8.0)])],
        "EN": [("Enclave", [(6.0, 6.0), (8.0, 6.0), (8.0, 8.0), (6.0, 8.0)])],
    }

    def fake_gmt(self, args):
        # gmt reads only the first 256 characters of an -E list.
        self.calls.append(args)
        codes = args[0][2:][:256].split(",")
        lines, headers = [], []
        for code in codes:
            rings = self.rings.get(code, [("Land " + code, [(0, 0), (1, 0), (1, 1)])])
            for n, (name, ring) in enumerate(rings):
                lines.append(ring)
                headers.append(("> %s Segment %d" if name.startswith("-Ph") else ">  %s Segment %d") % (name, n))
        return lines, headers

    def test_a_hole_is_no_country_and_takes_its_area_off(self):
        found = {n: (lon, lat, a) for n, lon, lat, a in mapmaker.outline_names(["OU", "EN"])}
        self.assertEqual(sorted(found), ["Enclave", "Outer"])
        lon, lat, area = found["Outer"]
        self.assertAlmostEqual(area, 96.0, places=6)
        # The centre of the square less the hole: moved away from the hole, down and to the left.
        self.assertAlmostEqual(lon, (5.0 * 100 - 7.0 * 4) / 96, places=6)
        self.assertAlmostEqual(lat, (5.0 * 100 - 7.0 * 4) / 96, places=6)
        self.assertEqual(found["Enclave"], (7.0, 7.0, 4.0))

    def test_a_long_list_of_codes_is_asked_for_in_parts(self):
        codes = ["C%02d" % i for i in range(100)]  # 399 characters joined
        names = [n for n, *_ in mapmaker.outline_names(codes)]
        self.assertEqual(names, ["Land " + c for c in codes])
        self.assertGreater(len(self.calls), 1)
        self.assertTrue(all(len(args[0]) - 2 <= 256 for args in self.calls))


class Seams(unittest.TestCase):
    def test_a_ring_across_the_zero_meridian_is_centred_on_it(self):
        # A square from 350 E (10 W) to 10 E, its points given in 0..360 as the outlines come.
        ring = [(350.0, 20.0), (359.0, 20.0), (1.0, 20.0), (10.0, 20.0), (10.0, 30.0), (350.0, 30.0)]
        (lon, lat), area = mapmaker.polygon_centre(ring)
        self.assertAlmostEqual(lon, 0.0, places=6)
        self.assertAlmostEqual(lat, 25.0, places=6)
        self.assertAlmostEqual(area, 200.0, places=6)

    def test_a_ring_across_the_180_meridian_keeps_its_side(self):
        ring = [(175.0, 60.0), (-175.0, 60.0), (-175.0, 70.0), (175.0, 70.0)]
        (lon, _), _ = mapmaker.polygon_centre(ring)
        self.assertAlmostEqual(abs(lon), 180.0, places=6)

    def test_label_longitudes_stay_within_half_a_turn_of_the_map_origin(self):
        cases = [  # map origin (west positive), place (east positive), longitude written
            (152.0, 177.5, 182.5),    # across the 180 meridian from Alaska: beyond 180 W
            (0.0, 177.5, -177.5),
            (0.0, -76.6, 76.6),
            (-170.0, -175.0, -185.0),  # a map centred in the east with a place just across 180
            (76.5, 283.4, 76.6),       # longitudes east given past 180
        ]
        for origin, lon_east, west in cases:
            with self.subTest(origin=origin, lon=lon_east):
                self.assertAlmostEqual(mapmaker.Frame(40.0, origin, 600).west_longitude(lon_east), west, places=6)


class Thinning(unittest.TestCase):
    def test_a_place_wins_over_a_region_name_that_gives_way(self):
        frame = mapmaker.Frame(38.8, 77.2, 120)
        region = ("Maryland", -76.97, 39.17, 512, 3, True)
        city = ("Baltimore", -76.61, 39.30, 64, 1, False)
        kept = {t: (lon, lat, r) for t, lon, lat, r in mapmaker.thin([region, city], frame)}
        self.assertIn("Baltimore", kept)
        self.assertEqual(kept["Baltimore"], (-76.61, 39.30, 64))
        self.assertIn("Maryland", kept)
        lon, lat, r = kept["Maryland"]
        self.assertEqual(lon, -76.97)
        self.assertLessEqual(abs(lat - 39.17), 22 * r / 10000.0)
        self.assertFalse(mapmaker.clash("Maryland", lon + 77.2, lat - 38.8, r,
                                        ("Baltimore", -76.61 + 77.2, 39.30 - 38.8, 64), frame))

    def test_the_larger_place_stays_and_the_smaller_goes(self):
        frame = mapmaker.Frame(38.8, 77.2, 120)
        city = ("Baltimore", -76.61, 39.30, 64, 1, False)
        village = ("Baltmr Hghlds", -76.62, 39.29, 16, 1, False)
        kept = [t for t, *_ in mapmaker.thin([city, village], frame)]
        self.assertEqual(kept, ["Baltimore"])

    def test_crowded_countries_show_at_their_centres_when_zoomed_in(self):
        # West Africa on the world map (centres and areas of the outlines): the time-zone cities and
        # the larger countries take the room first. Ghana and Togo, crowded out at their first two
        # ranges, must still show closer in, at their centres.
        frame = mapmaker.Frame(0.0, 0.0, 21600)
        cities = [("Abidjan", -4.03, 5.32, 2048, 2, False), ("Lagos", 3.4, 6.45, 1024, 1, False),
                  ("Sao Tome", 6.73, 0.33, 2048, 2, False)]
        countries = [("Mali", -3.53, 17.36, 106.5), ("C\u00f4te d'Ivoire", -5.55, 7.62, 26.4),
                     ("Burkina Faso", -1.75, 12.28, 22.8), ("Ghana", -1.21, 7.96, 19.6),
                     ("Benin", 2.34, 9.65, 9.5), ("Togo", 0.98, 8.53, 4.7)]
        candidates = cities + mapmaker.country_candidates(countries, 8192)
        kept = {t: (lon, lat, r) for t, lon, lat, r in mapmaker.thin(candidates, frame)}
        self.assertEqual(kept["Ghana"], (-1.21, 7.96, 1024))
        self.assertEqual(kept["Togo"], (0.98, 8.53, 512))
        for name in ("Mali", "Ivory Coast", "Burkina Faso", "Benin"):
            self.assertIn(name, kept)

    def test_a_region_name_with_no_room_near_its_centre_goes(self):
        frame = mapmaker.Frame(38.8, 77.2, 120)
        # Places above, on and below the region's centre fill every row it may move to.
        places = [("Town%d" % i, -77.0, 39.0 + 0.14 * i, 64, 1, False) for i in range(-3, 4)]
        region = ("Countyname", -77.0, 39.0, 64, 1, True)
        kept = [t for t, *_ in mapmaker.thin(places + [region], frame)]
        self.assertNotIn("Countyname", kept)


if __name__ == "__main__":
    unittest.main()
