# numpy.polyfit on the data sets of a folder, for comparing it with lsqpoly:
#   python3 studies/numpy_polyfit.py DIR > numpy.txt
# DIR holds random-NNNN.txt in lsqpoly's input format (lsqpoly_bounds
# --write). Each line of the output is a file's name, whether numpy warned
# (1) or not (0), and its coefficients with 17 significant digits, constant
# term first, or "-" where it failed.
import os
import sys
import warnings

import numpy


def read_set(path):
    with open(path) as f:
        words = f.read().split()
    n = int(words[0])
    points = [w.split(",") for w in words[1:1 + n]]
    x = numpy.array([float(p[0]) for p in points])
    y = numpy.array([float(p[1]) for p in points])
    return x, y, int(words[1 + n])


def main():
    folder = sys.argv[1]
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".txt"):
            continue
        x, y, m = read_set(os.path.join(folder, name))
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            try:
                c = numpy.polyfit(x, y, m)[::-1]
                text = " ".join("%.17g" % v for v in c)
            except (numpy.linalg.LinAlgError, ValueError):
                text = "-"
        print(name, 1 if caught else 0, text)


main()
