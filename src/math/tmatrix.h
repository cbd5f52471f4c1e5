// Dense matrix template over a real (double) or complex (std::complex<double>) element type, with
// the identity, the inverse and the two matrix-vector products. Elements are stored row-major:
// element (r, c) is entry r * cols + c. Storage exists exactly when both counts are at least 1;
// the matrix owns it and copies are deep.
//
// Preconditions (the quoted conditions) stop the process with an assertion message in every
// build type (see tvector.h). Transposition, the products and the inverse need a square matrix.
#ifndef TEVO_TMATRIX_H
#define TEVO_TMATRIX_H

#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>

#include "math/tvector.h"

namespace tevo {

template <class T>
class tmatrix {
public:
  tmatrix() : cols(0), rows(0), data(nullptr) {}
  explicit tmatrix(int s) : cols(s), rows(s), data(allocate(s, s)) {}
  tmatrix(const tmatrix& m) : cols(m.cols), rows(m.rows), data(allocate(m.rows, m.cols)) {
    copy_from(m);
  }
  tmatrix& operator=(const tmatrix& m) {
    if (this == &m) return *this;
    delete[] data;
    rows = m.rows;
    cols = m.cols;
    data = allocate(rows, cols);
    copy_from(m);
    return *this;
  }
  ~tmatrix() { delete[] data; }

  int getRows() const { return rows; }
  int getCols() const { return cols; }
  T* getData() { return data; }
  const T* getData() const { return data; }

  T get(int r, int c) const { return data[index(r, c)]; }
  void set(int r, int c, T z) { data[index(r, c)] = z; }
  T& operator()(int r, int c) { return data[index(r, c)]; }
  const T& operator()(int r, int c) const { return data[index(r, c)]; }
  void set(T z) {
    for (std::size_t i = 0; i < count(); i++) data[i] = z;
  }

  void exchangeRows(int r1, int r2) {
    TEVO_PRECONDITION (r1 >= 0 && r2 >= 0 && r1 < rows && r2 < rows);
    if (r1 == r2) return;
    T* a = data + at(r1, 0);
    T* b = data + at(r2, 0);
    tvector<T> keep((unsigned long)cols);
    for (int c = 0; c < cols; c++) keep(c) = a[c];
    for (int c = 0; c < cols; c++) a[c] = b[c];
    for (int c = 0; c < cols; c++) b[c] = keep(c);
  }

  void exchangeCols(int c1, int c2) {
    TEVO_PRECONDITION (c1 >= 0 && c2 >= 0 && c1 < cols && c2 < cols);
    for (int r = 0; r < rows; r++) std::swap(data[at(r, c1)], data[at(r, c2)]);
  }

  // In place; the counts stay.
  void transpose() {
    TEVO_PRECONDITION (rows == cols);
    for (int i = 0; i < rows; i++)
      for (int j = 0; j < i; j++) std::swap(data[at(i, j)], data[at(j, i)]);
  }

  // Adds a element by element; returns a copy of the updated matrix.
  tmatrix operator+=(tmatrix a) {
    TEVO_PRECONDITION (a.getRows () == rows && a.getCols () == cols);
    for (std::size_t i = 0; i < count(); i++) data[i] += a.data[i];
    return *this;
  }

  // False as soon as an element is NaN or infinite.
  bool isFinite() const {
    for (std::size_t i = 0; i < count(); i++)
      if (!telem::finite(data[i])) return false;
    return true;
  }

private:
  static T* allocate(int r, int c) {
    if (r < 1 || c < 1) return nullptr;
    return new T[(std::size_t)r * (std::size_t)c]();
  }
  std::size_t count() const { return data ? (std::size_t)rows * (std::size_t)cols : 0; }
  void copy_from(const tmatrix& m) {
    for (std::size_t i = 0; i < count(); i++) data[i] = m.data[i];
  }
  std::size_t at(int r, int c) const { return (std::size_t)r * (std::size_t)cols + (std::size_t)c; }
  std::size_t index(int r, int c) const {
    TEVO_PRECONDITION (r >= 0 && r < rows && c >= 0 && c < cols);
    return at(r, c);
  }

  int cols;
  int rows;
  T* data;
};

template <class T>
tmatrix<T> teye(int n) {
  tmatrix<T> e(n);
  for (int i = 0; i < n; i++) e(i, i) = T(1);
  return e;
}

// Element r: sum over c of a(r, c) * b(c).
template <class T>
tvector<T> operator*(const tmatrix<T>& a, const tvector<T>& b) {
  TEVO_PRECONDITION_AS(a.getCols() >= 0 && (unsigned long)a.getCols() == b.size(),
                       "a.getCols () == b.size ()");
  TEVO_PRECONDITION (a.getRows () == a.getCols ());
  int n = a.getCols();
  tvector<T> res((unsigned long)(n > 0 ? n : 0));
  for (int r = 0; r < n; r++) {
    T z = T(0);
    for (int c = 0; c < n; c++) z += a(r, c) * b(c);
    res(r) = z;
  }
  return res;
}

// Element c: sum over r of a(r) * b(r, c).
template <class T>
tvector<T> operator*(const tvector<T>& a, const tmatrix<T>& b) {
  TEVO_PRECONDITION_AS(b.getRows() >= 0 && a.size() == (unsigned long)b.getRows(),
                       "a.size () == b.getRows ()");
  TEVO_PRECONDITION (b.getRows () == b.getCols ());
  int n = b.getRows();
  tvector<T> res((unsigned long)(n > 0 ? n : 0));
  for (int c = 0; c < n; c++) {
    T z = T(0);
    for (int r = 0; r < n; r++) z += a(r) * b(r, c);
    res(c) = z;
  }
  return res;
}

// Gauss-Jordan elimination with partial pivoting on a working copy; a must be square and
// non-singular.
template <class T>
tmatrix<T> inverse(const tmatrix<T>& a) {
  TEVO_PRECONDITION (a.getRows () == a.getCols ());
  int n = a.getCols();
  tmatrix<T> W(a);
  tmatrix<T> E = teye<T>(n);
  for (int i = 0; i < n; i++) {
    double MaxPivot = 0.0;
    int pivot = i;
    for (int j = i; j < n; j++) {
      double m = std::abs(W(j, i));
      if (m > MaxPivot) {
        MaxPivot = m;
        pivot = j;
      }
    }
    TEVO_PRECONDITION (MaxPivot != 0);
    if (pivot != i) {
      W.exchangeRows(i, pivot);
      E.exchangeRows(i, pivot);
    }
    T f = W(i, i);
    for (int k = 0; k < n; k++) {
      W(i, k) /= f;
      E(i, k) /= f;
    }
    for (int j = 0; j < n; j++) {
      if (j == i) continue;
      T g = W(j, i);
      for (int k = 0; k < n; k++) {
        W(j, k) -= g * W(i, k);
        E(j, k) -= g * E(i, k);
      }
    }
  }
  return E;
}

} // namespace tevo

#endif
