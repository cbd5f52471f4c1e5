// Evaluators of the functions that look at a series as a whole or build one: reductions, indexing,
// spline resampling and transforms; reflection-coefficient and network-parameter conversions;
// matrix functions and stability measures; point series and circles; plotting, look-ups and
// ranges; random numbers, assertions and the receiver. Frame as in evaluate.h: the head of the
// evaluated argument list in, a new constant of the row's result type out, bad operands reported
// as code-6 exceptions on tevo::estack.
//
// Names: the function word, then one letter group per argument type (d double, c complex,
// v vector, m matrix, mv matrix series, s string, b boolean, r range; in range_c_d and its
// neighbours the c is a character). Circle names carry the level letter, then the angle letter.
// Reference impedances are in ohms, 50 by default; angles of circles in degrees.
#ifndef TEVO_EVALUATE_VECTORS_H
#define TEVO_EVALUATE_VECTORS_H

namespace tevo {
namespace eqn {

class constant;

namespace evaluate {

// reflection coefficient, impedance and admittance
constant* ztor_d(constant*); constant* ztor_d_d(constant*); constant* ztor_d_c(constant*);
constant* ztor_c(constant*); constant* ztor_c_d(constant*); constant* ztor_c_c(constant*);
constant* ztor_v(constant*); constant* ztor_v_d(constant*); constant* ztor_v_c(constant*);
constant* rtoz_d(constant*); constant* rtoz_d_d(constant*); constant* rtoz_d_c(constant*);
constant* rtoz_c(constant*); constant* rtoz_c_d(constant*); constant* rtoz_c_c(constant*);
constant* rtoz_v(constant*); constant* rtoz_v_d(constant*); constant* rtoz_v_c(constant*);
constant* ytor_d(constant*); constant* ytor_d_d(constant*); constant* ytor_d_c(constant*);
constant* ytor_c(constant*); constant* ytor_c_d(constant*); constant* ytor_c_c(constant*);
constant* ytor_v(constant*); constant* ytor_v_d(constant*); constant* ytor_v_c(constant*);
constant* rtoy_d(constant*); constant* rtoy_d_d(constant*); constant* rtoy_d_c(constant*);
constant* rtoy_c(constant*); constant* rtoy_c_d(constant*); constant* rtoy_c_c(constant*);
constant* rtoy_v(constant*); constant* rtoy_v_d(constant*); constant* rtoy_v_c(constant*);
constant* rtoswr_d(constant*); constant* rtoswr_c(constant*); constant* rtoswr_v(constant*);

// derivative, reductions and length
constant* diff_v_2(constant*); constant* diff_v_3(constant*);
constant* max_d(constant*); constant* max_c(constant*); constant* max_v(constant*);
constant* max_d_d(constant*); constant* max_c_d(constant*); constant* max_d_c(constant*);
constant* max_c_c(constant*);
constant* min_d(constant*); constant* min_c(constant*); constant* min_v(constant*);
constant* min_d_d(constant*); constant* min_c_d(constant*); constant* min_d_c(constant*);
constant* min_c_c(constant*);
constant* sum_d(constant*); constant* sum_c(constant*); constant* sum_v(constant*);
constant* prod_d(constant*); constant* prod_c(constant*); constant* prod_v(constant*);
constant* avg_d(constant*); constant* avg_c(constant*); constant* avg_v(constant*);
constant* length_d(constant*); constant* length_c(constant*); constant* length_v(constant*);
constant* length_m(constant*); constant* length_mv(constant*);

// indexing: matrices and series from 1, vectors and strings from 0
constant* index_mv_2(constant*); constant* index_mv_1(constant*); constant* index_v_1(constant*);
constant* index_v_2(constant*); constant* index_m_2(constant*); constant* index_s_1(constant*);
// Applies index argument idx (1 or 2) of an "array" list to the vector that res holds, replacing
// it; stride and count carry over from the first index to the second and start at 1.
void extract_vector(constant* args, int idx, int& stride, int& count, constant* res);

// spline resampling, spectra and transforms
constant* interpolate_v_v_d(constant*); constant* interpolate_v_v(constant*);
constant* fft_v(constant*); constant* ifft_v(constant*); constant* dft_v(constant*);
constant* idft_v(constant*); constant* time2freq_v_v(constant*); constant* freq2time_v_v(constant*);
constant* fftshift_v(constant*);

// network parameters: S to and from Y and Z with references, Y and Z, renormalisation, two-ports
constant* stoy_m(constant*); constant* stoy_m_d(constant*); constant* stoy_m_c(constant*);
constant* stoy_m_v(constant*); constant* stoy_mv(constant*); constant* stoy_mv_d(constant*);
constant* stoy_mv_c(constant*); constant* stoy_mv_v(constant*);
constant* ytos_m(constant*); constant* ytos_m_d(constant*); constant* ytos_m_c(constant*);
constant* ytos_m_v(constant*); constant* ytos_mv(constant*); constant* ytos_mv_d(constant*);
constant* ytos_mv_c(constant*); constant* ytos_mv_v(constant*);
constant* stoz_m(constant*); constant* stoz_m_d(constant*); constant* stoz_m_c(constant*);
constant* stoz_m_v(constant*); constant* stoz_mv(constant*); constant* stoz_mv_d(constant*);
constant* stoz_mv_c(constant*); constant* stoz_mv_v(constant*);
constant* ztos_m(constant*); constant* ztos_m_d(constant*); constant* ztos_m_c(constant*);
constant* ztos_m_v(constant*); constant* ztos_mv(constant*); constant* ztos_mv_d(constant*);
constant* ztos_mv_c(constant*); constant* ztos_mv_v(constant*);
constant* ytoz_m(constant*); constant* ytoz_mv(constant*);
constant* ztoy_m(constant*); constant* ztoy_mv(constant*);
constant* stos_m_d(constant*); constant* stos_m_d_d(constant*); constant* stos_m_d_c(constant*);
constant* stos_m_d_v(constant*); constant* stos_m_c(constant*); constant* stos_m_c_d(constant*);
constant* stos_m_c_c(constant*); constant* stos_m_c_v(constant*); constant* stos_m_v(constant*);
constant* stos_m_v_d(constant*); constant* stos_m_v_c(constant*); constant* stos_m_v_v(constant*);
constant* stos_mv_d(constant*); constant* stos_mv_d_d(constant*); constant* stos_mv_d_c(constant*);
constant* stos_mv_d_v(constant*); constant* stos_mv_c(constant*); constant* stos_mv_c_d(constant*);
constant* stos_mv_c_c(constant*); constant* stos_mv_c_v(constant*); constant* stos_mv_v(constant*);
constant* stos_mv_v_d(constant*); constant* stos_mv_v_c(constant*); constant* stos_mv_v_v(constant*);
constant* twoport_m(constant*); constant* twoport_mv(constant*);

// matrix functions and stability measures
constant* inverse_m(constant*); constant* inverse_mv(constant*);
constant* transpose_m(constant*); constant* transpose_mv(constant*);
constant* det_m(constant*); constant* det_mv(constant*);
constant* eye_m(constant*);
constant* adjoint_m(constant*); constant* adjoint_mv(constant*);
constant* rollet_m(constant*); constant* rollet_mv(constant*);
constant* mu1_m(constant*); constant* mu1_mv(constant*);
constant* mu2_m(constant*); constant* mu2_mv(constant*);
constant* b1_m(constant*); constant* b1_mv(constant*);

// point series and circles
constant* linspace(constant*); constant* logspace(constant*);
constant* noise_circle_d_v(constant*); constant* noise_circle_d_d(constant*);
constant* noise_circle_d(constant*); constant* noise_circle_v_v(constant*);
constant* noise_circle_v_d(constant*); constant* noise_circle_v(constant*);
constant* stab_circle_l_v(constant*); constant* stab_circle_l_d(constant*);
constant* stab_circle_l(constant*);
constant* stab_circle_s_v(constant*); constant* stab_circle_s_d(constant*);
constant* stab_circle_s(constant*);
constant* ga_circle_d_v(constant*); constant* ga_circle_d_d(constant*); constant* ga_circle_d(constant*);
constant* ga_circle_v_v(constant*); constant* ga_circle_v_d(constant*); constant* ga_circle_v(constant*);
constant* gp_circle_d_v(constant*); constant* gp_circle_d_d(constant*); constant* gp_circle_d(constant*);
constant* gp_circle_v_v(constant*); constant* gp_circle_v_d(constant*); constant* gp_circle_v(constant*);

// plotting, look-ups over the independent variable, reductions over a range, ranges
constant* max_r(constant*); constant* min_r(constant*); constant* avg_r(constant*);
constant* plot_vs_v(constant*); constant* plot_vs_mv(constant*);
constant* xvalue_d(constant*); constant* xvalue_c(constant*);
constant* yvalue_d(constant*); constant* yvalue_c(constant*);
constant* range_d_d(constant*); constant* range_c_d(constant*); constant* range_d_c(constant*);
constant* range_c_c(constant*);

// receiver, random numbers and assertions
constant* receiver_v_v(constant*);
constant* rand(constant*); constant* srand_d(constant*);
// Clears the mark that "srandom" has seeded the generator (process-wide; for tests and hosts that
// start a new run in the same process).
void srand_reset();
constant* assert_b(constant*); constant* assert_d(constant*); constant* assert_v(constant*);
constant* bugon_b(constant*); constant* bugon_d(constant*); constant* bugon_v(constant*);

} // namespace evaluate
} // namespace eqn
} // namespace tevo

#endif
