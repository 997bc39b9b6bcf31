#!/usr/bin/env python3
"""Label placement rules of mapmaker: runs without the geodata."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mapmaker  # noqa: E402


class FitLabel(unittest.TestCase):
    def test_names_fit_without_a_cut_word(self):
        cases = [
            ("Baltimore", "Baltimore"),                      # short names stay as they are
            ("Pleasant Hill", "Plsnt Hill"),
            ("Mount Pleasant Township", "Mt Plsnt Twp"),
            ("Port-au-Prince", "Pt-au-Prince"),
            ("PRINCE GEORGE'S", "PR GEORGE'S"),              # capitals keep their case
            ("Prince William", "Pr William"),
            ("Bernardsville", "Bernardsvlle"),              # vowels go from inside the longest word
            ("Addison (Webster Springs)", "Addison"),
            ("Fort  Washington Heights", "Ft Wshngtn"),        # at last cut after a whole word
        ]
        for name, label in cases:
            with self.subTest(name=name):
                self.assertEqual(mapmaker.fit_label(name), label)

    def test_every_label_is_short_enough_and_ends_on_a_letter_of_the_name(self):
        for name in ["Louisville/Jefferson County metro government", "Saint Vincent and the Grenadines",
                     "Lexington-Fayette urban county", "Aguascalientes", "Llanfairpwllgwyngyll"]:
            with self.subTest(name=name):
                label = mapmaker.fit_label(name)
                self.assertLessEqual(len(label), mapmaker.LABEL_WIDTH)
                self.assertEqual(label[0], name[0])
                self.assertEqual(label, mapmaker.fit_label(name))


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

    def test_a_region_name_with_no_room_near_its_centre_goes(self):
        frame = mapmaker.Frame(38.8, 77.2, 120)
        # Places above, on and below the region's centre fill every row it may move to.
        places = [("Town%d" % i, -77.0, 39.0 + 0.14 * i, 64, 1, False) for i in range(-3, 4)]
        region = ("Countyname", -77.0, 39.0, 64, 1, True)
        kept = [t for t, *_ in mapmaker.thin(places + [region], frame)]
        self.assertNotIn("Countyname", kept)


if __name__ == "__main__":
    unittest.main()
