// Evaluators of the element-wise mathematical functions, the trigonometric and hyperbolic
// functions, rounding, the special functions, the running and statistical functions, power levels
// and windows. Same frame as evaluate.h: each takes the head of the evaluated argument list and
// returns a new constant of its row's result type; arguments are only read.
//
// Names: the function word (stems i0, jn, yn, arctan2 for besseli0, besselj, bessely and the
// two-argument arctan), then one letter group per argument: d double, c complex, v vector,
// m matrix, mv matrix series; unwrap_v_1/2/3 by their argument count.
#ifndef TEVO_EVALUATE_MATH_H
#define TEVO_EVALUATE_MATH_H

namespace tevo {
namespace eqn {

class constant;

namespace evaluate {

// parts, magnitudes and angles of complex numbers
constant* real_d(constant*); constant* real_c(constant*); constant* real_v(constant*);
constant* real_m(constant*); constant* real_mv(constant*);
constant* imag_d(constant*); constant* imag_c(constant*); constant* imag_v(constant*);
constant* imag_m(constant*); constant* imag_mv(constant*);
constant* abs_d(constant*); constant* abs_c(constant*); constant* abs_v(constant*);
constant* abs_m(constant*); constant* abs_mv(constant*);
constant* conj_d(constant*); constant* conj_c(constant*); constant* conj_v(constant*);
constant* conj_m(constant*); constant* conj_mv(constant*);
constant* norm_d(constant*); constant* norm_c(constant*); constant* norm_v(constant*);
constant* phase_d(constant*); constant* phase_c(constant*); constant* phase_v(constant*);
constant* phase_m(constant*); constant* phase_mv(constant*);
constant* arg_d(constant*); constant* arg_c(constant*); constant* arg_v(constant*);
constant* arg_m(constant*); constant* arg_mv(constant*);
constant* unwrap_v_1(constant*); constant* unwrap_v_2(constant*); constant* unwrap_v_3(constant*);
constant* deg2rad_d(constant*); constant* deg2rad_c(constant*); constant* deg2rad_v(constant*);
constant* rad2deg_d(constant*); constant* rad2deg_c(constant*); constant* rad2deg_v(constant*);
constant* dB_d(constant*); constant* dB_c(constant*); constant* dB_v(constant*);
constant* dB_m(constant*); constant* dB_mv(constant*);

// roots, exponentials, logarithms, signs, sinc, square
constant* sqrt_d(constant*); constant* sqrt_c(constant*); constant* sqrt_v(constant*);
constant* exp_d(constant*); constant* exp_c(constant*); constant* exp_v(constant*);
constant* limexp_d(constant*); constant* limexp_c(constant*); constant* limexp_v(constant*);
constant* ln_d(constant*); constant* ln_c(constant*); constant* ln_v(constant*);
constant* log10_d(constant*); constant* log10_c(constant*); constant* log10_v(constant*);
constant* log2_d(constant*); constant* log2_c(constant*); constant* log2_v(constant*);
constant* signum_d(constant*); constant* signum_c(constant*); constant* signum_v(constant*);
constant* sign_d(constant*); constant* sign_c(constant*); constant* sign_v(constant*);
constant* sinc_d(constant*); constant* sinc_c(constant*); constant* sinc_v(constant*);
constant* sqr_d(constant*); constant* sqr_c(constant*); constant* sqr_v(constant*);
constant* sqr_m(constant*); constant* sqr_mv(constant*);

// trigonometric functions and their inverses
constant* sin_d(constant*); constant* sin_c(constant*); constant* sin_v(constant*);
constant* arcsin_d(constant*); constant* arcsin_c(constant*); constant* arcsin_v(constant*);
constant* cos_d(constant*); constant* cos_c(constant*); constant* cos_v(constant*);
constant* arccos_d(constant*); constant* arccos_c(constant*); constant* arccos_v(constant*);
constant* tan_d(constant*); constant* tan_c(constant*); constant* tan_v(constant*);
constant* arctan_d(constant*); constant* arctan_c(constant*); constant* arctan_v(constant*);
constant* cot_d(constant*); constant* cot_c(constant*); constant* cot_v(constant*);
constant* arccot_d(constant*); constant* arccot_c(constant*); constant* arccot_v(constant*);
constant* sec_d(constant*); constant* sec_c(constant*); constant* sec_v(constant*);
constant* arcsec_d(constant*); constant* arcsec_c(constant*); constant* arcsec_v(constant*);
constant* cosec_d(constant*); constant* cosec_c(constant*); constant* cosec_v(constant*);
constant* arccosec_d(constant*); constant* arccosec_c(constant*); constant* arccosec_v(constant*);

// hyperbolic functions and their inverses
constant* sinh_d(constant*); constant* sinh_c(constant*); constant* sinh_v(constant*);
constant* arsinh_d(constant*); constant* arsinh_c(constant*); constant* arsinh_v(constant*);
constant* cosh_d(constant*); constant* cosh_c(constant*); constant* cosh_v(constant*);
constant* arcosh_d(constant*); constant* arcosh_c(constant*); constant* arcosh_v(constant*);
constant* tanh_d(constant*); constant* tanh_c(constant*); constant* tanh_v(constant*);
constant* artanh_d(constant*); constant* artanh_c(constant*); constant* artanh_v(constant*);
constant* coth_d(constant*); constant* coth_c(constant*); constant* coth_v(constant*);
constant* arcoth_d(constant*); constant* arcoth_c(constant*); constant* arcoth_v(constant*);
constant* sech_d(constant*); constant* sech_c(constant*); constant* sech_v(constant*);
constant* arsech_d(constant*); constant* arsech_c(constant*); constant* arsech_v(constant*);
constant* cosech_d(constant*); constant* cosech_c(constant*); constant* cosech_v(constant*);
constant* arcosech_d(constant*); constant* arcosech_c(constant*); constant* arcosech_v(constant*);

// rounding
constant* ceil_d(constant*); constant* ceil_c(constant*); constant* ceil_v(constant*);
constant* fix_d(constant*); constant* fix_c(constant*); constant* fix_v(constant*);
constant* step_d(constant*); constant* step_c(constant*); constant* step_v(constant*);
constant* floor_d(constant*); constant* floor_c(constant*); constant* floor_v(constant*);
constant* round_d(constant*); constant* round_c(constant*); constant* round_v(constant*);

// error functions and Bessel functions
constant* erf_d(constant*); constant* erf_c(constant*); constant* erf_v(constant*);
constant* erfc_d(constant*); constant* erfc_c(constant*); constant* erfc_v(constant*);
constant* erfinv_d(constant*); constant* erfinv_c(constant*); constant* erfinv_v(constant*);
constant* erfcinv_d(constant*); constant* erfcinv_c(constant*); constant* erfcinv_v(constant*);
constant* i0_d(constant*); constant* i0_c(constant*); constant* i0_v(constant*);
constant* jn_d_d(constant*); constant* jn_d_c(constant*); constant* jn_d_v(constant*);
constant* yn_d_d(constant*); constant* yn_d_c(constant*); constant* yn_d_v(constant*);

// running functions and statistics
constant* cumsum_d(constant*); constant* cumsum_c(constant*); constant* cumsum_v(constant*);
constant* cumavg_d(constant*); constant* cumavg_c(constant*); constant* cumavg_v(constant*);
constant* cumprod_d(constant*); constant* cumprod_c(constant*); constant* cumprod_v(constant*);
constant* rms_d(constant*); constant* rms_c(constant*); constant* rms_v(constant*);
constant* variance_d(constant*); constant* variance_c(constant*); constant* variance_v(constant*);
constant* stddev_d(constant*); constant* stddev_c(constant*); constant* stddev_v(constant*);

// polar form (magnitude, angle in degrees) and the two-argument arctangent (y, x)
constant* polar_d_d(constant*); constant* polar_d_c(constant*); constant* polar_c_d(constant*);
constant* polar_c_c(constant*); constant* polar_d_v(constant*); constant* polar_c_v(constant*);
constant* polar_v_d(constant*); constant* polar_v_c(constant*); constant* polar_v_v(constant*);
constant* arctan2_d_d(constant*); constant* arctan2_d_v(constant*); constant* arctan2_v_d(constant*);
constant* arctan2_v_v(constant*);

// power levels, integration, running average, thermal voltage, window
constant* dbm2w_d(constant*); constant* dbm2w_c(constant*); constant* dbm2w_v(constant*);
constant* w2dbm_d(constant*); constant* w2dbm_c(constant*); constant* w2dbm_v(constant*);
constant* integrate_d_d(constant*); constant* integrate_c_c(constant*);
constant* integrate_v_d(constant*); constant* integrate_v_c(constant*);
constant* dbm_d(constant*); constant* dbm_d_d(constant*); constant* dbm_c(constant*);
constant* dbm_c_d(constant*); constant* dbm_v(constant*); constant* dbm_v_d(constant*);
constant* dbm_d_c(constant*); constant* dbm_c_c(constant*); constant* dbm_v_c(constant*);
constant* runavg_d_d(constant*); constant* runavg_c_d(constant*); constant* runavg_v_d(constant*);
constant* vt_d(constant*); constant* vt_c(constant*); constant* vt_v(constant*);
constant* kbd_d_d(constant*); constant* kbd_d(constant*);

} // namespace evaluate
} // namespace eqn
} // namespace tevo

#endif
