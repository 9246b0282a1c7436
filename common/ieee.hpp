// The arithmetic both programs rest on: IEEE double precision, each
// operation rounded to double. A build that evaluates in a wider format
// (x87 extended precision, the default of 32-bit x86 compilers) rounds
// twice, so its printed digits differ from every other build's and
// lsqpoly's error bound no longer holds; it is refused here.
#pragma once

#include <cfloat>

#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error \
    "numdemo needs double arithmetic evaluated in double (FLT_EVAL_METHOD 0): on x86, build with SSE2 (-msse2 -mfpmath=sse), not the x87 unit"
#endif

static_assert(DBL_MANT_DIG == 53 && DBL_MAX_EXP == 1024,
              "numdemo needs IEEE 754 double precision");
