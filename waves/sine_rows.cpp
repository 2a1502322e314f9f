// The top rows of a wave across the columns, fast and exactly as the three sines give them.
//
// A wave's row in column j is trunc(A1 sin(a1j + b1) + A2 sin(a2j + b2) + A3 sin(a3j + b3)),
// where the column angles a are fixed and only the time terms b and the amplitudes A change from
// pass to pass. By the angle-sum rule each term is A sin(a) cos(b) + A cos(a) sin(b): with sin(a)
// and cos(a) of every column in a table, a pass needs six sines and cosines in all and then six
// multiply-adds per column instead of three sines.
//
// The sum found this way is not bit for bit the one the sines give, but the two lie within a
// bound that follows from the rounding of each step (below). Truncation gives both the same row
// unless a whole number lies within that bound of the fast sum; only those columns, a few in a
// billion at the amplitudes of real settings, are computed again with the sines, so every row is
// the exact one.
#include "waves/sine_rows.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/processor.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define WAVES_X86 1
#else
#define WAVES_X86 0
#endif

long long Wave_Rows_Computed = 0;
long long Wave_Rows_Recomputed = 0;
int Wave_Rows_Way = WAVE_ROWS_BEST;

// One degree in radians, as the single-precision constant the wave shape is computed with.
static const float DEGREE = 0.017453292f;
// A wave row further than this from the centre cannot be on any surface (and would not fit an
// int): such a column is skipped. It also catches times and amplitudes that are not numbers.
static const double WAVE_ROW_LIMIT = 1.0e8;
// Fast sums at least this far out are left to the exact rule, which then decides about the limit.
static const double FAST_ROW_LIMIT = WAVE_ROW_LIMIT / 2;
// Column angles are multiples of a degree: 8, 1 and 4 degrees per column for the three sines.
static const int ANGLE_STEP[3] = {8, 1, 4};
// Marks a column that the fast sum could not settle, between the two loops of Wave_Rows.
static const int RECOMPUTE = WAVE_NO_ROW + 1;
// Widths beyond this are drawn with the exact rule alone (no table is kept for them).
static const int MAX_TABLE_COLUMNS = 1 << 16;

static inline double Column_Angle(int term, int j) {
    return (double)((float)(ANGLE_STEP[term] * j) * DEGREE);
}

int Wave_Row_Exact(const Wave_State* wave, int j, double t, double second_divisor, int centre, int* row) {
    const double* a = wave->amplitude;
    double y = std::sin(Column_Angle(0, j) + 4.0 * t) * a[0] + std::sin(Column_Angle(1, j) + t / second_divisor) * a[1] +
               std::sin(Column_Angle(2, j) + t) * a[2];
    if (!(y > -WAVE_ROW_LIMIT && y < WAVE_ROW_LIMIT)) return 0;
    *row = (int)y + centre;
    return 1;
}

// sin and cos of every column angle: Column_Terms[(2 * term + 0 or 1) * Table_Stride + j].
static double* Column_Terms = nullptr;
static int Table_Columns = 0;
static int Table_Stride = 0;
// The largest column angle of each term over the table, for the bound.
static double Angle_Maximum[3];

static int Prepare_Table(int columns) {
    if (columns <= Table_Columns) return 1;
    if (columns > MAX_TABLE_COLUMNS) return 0;
    int stride = (columns + 63) & ~63;
    double* terms = (double*)std::malloc(sizeof(double) * 6 * (size_t)stride);
    if (!terms) return 0;
    std::free(Column_Terms);
    Column_Terms = terms;
    Table_Stride = stride;
    for (int k = 0; k < 3; k++) {
        Angle_Maximum[k] = 0.0;
        for (int j = 0; j < stride; j++) {
            double angle = Column_Angle(k, j);
            terms[(2 * k) * (size_t)stride + j] = std::sin(angle);
            terms[(2 * k + 1) * (size_t)stride + j] = std::cos(angle);
            if (j < columns && std::fabs(angle) > Angle_Maximum[k]) Angle_Maximum[k] = std::fabs(angle);
        }
    }
    Table_Columns = columns;
    return 1;
}

// How far the fast sum and the exact one can lie apart, in rows, with u = 2^-53 the unit
// roundoff and the library's sin and cos within 1 unit in the last place (taken as 2u):
// - exact: the argument a + b is rounded (u |a + b|, which sin passes on at most unchanged), sin
//   adds 2u, the product with A adds u |A|, the two sums u each of at most the sum of the |A|:
//   sum over the terms of |A| (u (|a| + |b|) + 3u), plus 2u times the sum of the |A|;
// - fast: the table entries and sin b, cos b are within 2u each, A cos b and A sin b round once,
//   each of the six products rounds once and the five sums once each: well within 20u times the
//   sum of the |A|, whatever the order or fusing of the multiply-adds.
// The bound returned is twice their total.
static double Row_Bound(const double a[3], const double b[3]) {
    const double u = 0x1p-53;
    double amplitudes = 0.0, reach = 0.0;
    for (int k = 0; k < 3; k++) {
        amplitudes += std::fabs(a[k]);
        reach += std::fabs(a[k]) * (Angle_Maximum[k] + std::fabs(b[k]));
    }
    return 2.0 * u * (reach + 25.0 * amplitudes);
}

// The fast sums of the columns first .. end - 1, truncated and moved to the centre, or
// RECOMPUTE where a whole number lies within `bound` of the sum or the sum is out of reach.
// p and q are A cos b and A sin b of the three terms.
static int Fast_Rows_Plain(const double p[3], const double q[3], double bound, int centre, int first, int end,
                           int* rows) {
    int doubtful = 0;
    const double* s0 = Column_Terms;
    const double* c0 = s0 + Table_Stride;
    const double* s1 = c0 + Table_Stride;
    const double* c1 = s1 + Table_Stride;
    const double* s2 = c1 + Table_Stride;
    const double* c2 = s2 + Table_Stride;
    // Adding and taking away 1.5 x 2^52 rounds to the nearest whole number (for |y| < 2^51).
    const double round_shift = 6755399441055744.0;
    for (int j = first; j < end; j++) {
        double y = (s0[j] * p[0] + c0[j] * q[0]) + (s1[j] * p[1] + c1[j] * q[1]) + (s2[j] * p[2] + c2[j] * q[2]);
        int* row = rows + (j - first);
        if (!(std::fabs(y) < FAST_ROW_LIMIT)) {
            *row = RECOMPUTE;
            doubtful++;
            continue;
        }
        double nearest = (y + round_shift) - round_shift;
        if (std::fabs(y - nearest) <= bound) {
            *row = RECOMPUTE;
            doubtful++;
        } else {
            *row = (int)y + centre;
        }
    }
    return doubtful;
}

#if WAVES_X86

// Four columns at a time; the columns left over go through the plain loop.
__attribute__((target("avx2,fma"))) static int Fast_Rows_Avx2(const double p[3], const double q[3], double bound,
                                                              int centre, int first, int end, int* rows) {
    int doubtful_columns = 0;
    const double* s0 = Column_Terms;
    const double* c0 = s0 + Table_Stride;
    const double* s1 = c0 + Table_Stride;
    const double* c1 = s1 + Table_Stride;
    const double* s2 = c1 + Table_Stride;
    const double* c2 = s2 + Table_Stride;
    const __m256d p0 = _mm256_set1_pd(p[0]), p1 = _mm256_set1_pd(p[1]), p2 = _mm256_set1_pd(p[2]);
    const __m256d q0 = _mm256_set1_pd(q[0]), q1 = _mm256_set1_pd(q[1]), q2 = _mm256_set1_pd(q[2]);
    const __m256d limit = _mm256_set1_pd(FAST_ROW_LIMIT);
    const __m256d near = _mm256_set1_pd(bound);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
    const __m128i moved = _mm_set1_epi32(centre);
    int j = first;
    for (; j + 4 <= end; j += 4) {
        // Two chains of three, so that the multiply-adds of one column overlap.
        __m256d one = _mm256_mul_pd(_mm256_loadu_pd(s0 + j), p0);
        __m256d two = _mm256_mul_pd(_mm256_loadu_pd(c1 + j), q1);
        one = _mm256_fmadd_pd(_mm256_loadu_pd(c0 + j), q0, one);
        two = _mm256_fmadd_pd(_mm256_loadu_pd(s2 + j), p2, two);
        one = _mm256_fmadd_pd(_mm256_loadu_pd(s1 + j), p1, one);
        two = _mm256_fmadd_pd(_mm256_loadu_pd(c2 + j), q2, two);
        __m256d y = _mm256_add_pd(one, two);
        __m256d nearest = _mm256_round_pd(y, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        __m256d distance = _mm256_and_pd(_mm256_sub_pd(y, nearest), magnitude);
        // Not within reach (or not a number), or too near a whole number.
        __m256d doubtful = _mm256_or_pd(_mm256_cmp_pd(_mm256_and_pd(y, magnitude), limit, _CMP_NLT_UQ),
                                        _mm256_cmp_pd(distance, near, _CMP_LE_OQ));
        __m128i row = _mm_add_epi32(_mm256_cvttpd_epi32(y), moved);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + (j - first)), row);
        int mask = _mm256_movemask_pd(doubtful);
        if (mask) {
            for (int lane = 0; lane < 4; lane++)
                if (mask & (1 << lane)) {
                    rows[j - first + lane] = RECOMPUTE;
                    doubtful_columns++;
                }
        }
    }
    if (j < end) doubtful_columns += Fast_Rows_Plain(p, q, bound, centre, j, end, rows + (j - first));
    return doubtful_columns;
}

#endif

void Prepare_Wave_Terms(Wave_Terms* terms, const Wave_State* wave, double t, double second_divisor, int columns) {
    terms->wave = *wave;
    terms->time = t;
    terms->second_divisor = second_divisor;
    const double* a = wave->amplitude;
    const double b[3] = {4.0 * t, t / second_divisor, t};
    terms->fast = Wave_Rows_Way != WAVE_ROWS_EXACT && Prepare_Table(columns);
    terms->bound = terms->fast ? Row_Bound(a, b) : 0.0;
    // A bound this wide (huge times or amplitudes) or not a number leaves every column to the rule.
    if (!(terms->bound < 0.125)) terms->fast = 0;
    for (int k = 0; k < 3; k++) {
        terms->p[k] = terms->fast ? a[k] * std::cos(b[k]) : 0.0;
        terms->q[k] = terms->fast ? a[k] * std::sin(b[k]) : 0.0;
    }
}

void Wave_Rows_From_Terms(const Wave_Terms* terms, int centre, int first, int count, int* rows) {
    if (count <= 0) return;
    Wave_Rows_Computed += count;
    int doubtful = count;
    if (terms->fast && first >= 0 && first + count <= Table_Columns) {
#if WAVES_X86
        if (Wave_Rows_Way == WAVE_ROWS_BEST && Processor_Has_Avx2_Fma())
            doubtful = Fast_Rows_Avx2(terms->p, terms->q, terms->bound, centre, first, first + count, rows);
        else
            doubtful = Fast_Rows_Plain(terms->p, terms->q, terms->bound, centre, first, first + count, rows);
#else
        doubtful = Fast_Rows_Plain(terms->p, terms->q, terms->bound, centre, first, first + count, rows);
#endif
    } else {
        for (int i = 0; i < count; i++) rows[i] = RECOMPUTE;
    }
    for (int i = 0; i < count && doubtful > 0; i++) {
        if (rows[i] != RECOMPUTE) continue;
        doubtful--;
        Wave_Rows_Recomputed++;
        int row;
        rows[i] = Wave_Row_Exact(&terms->wave, first + i, terms->time, terms->second_divisor, centre, &row)
                      ? row
                      : WAVE_NO_ROW;
    }
}

void Wave_Rows(const Wave_State* wave, double t, double second_divisor, int centre, int first, int count, int* rows) {
    if (count <= 0) return;
    Wave_Terms terms;
    Prepare_Wave_Terms(&terms, wave, t, second_divisor, first + count);
    Wave_Rows_From_Terms(&terms, centre, first, count, rows);
}
