# The benchmark's numpy reference: the same file read with loadtxt and
# fitted with polyfit at the same degree, end to end as a user would run it.
#   python3 bench/polyfit.py FILE DEGREE
import sys

import numpy

data = numpy.loadtxt(sys.argv[1], delimiter=",")
print(numpy.polyfit(data[:, 0], data[:, 1], int(sys.argv[2]))[::-1])
