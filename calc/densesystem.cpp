#include "calc/densesystem.h"

#include "data/lucore.h"

#include <stdexcept>
#include <type_traits>

DenseSystem::DenseSystem(int n)
    : m_n(n)
{
    if (n < 0 || n > maxSize)
        throw std::invalid_argument("DenseSystem: size out of range");
}

void DenseSystem::clear()
{
    m_a.fill(0.0);
    m_b.fill(0.0);
}

namespace {

constexpr int M = DenseSystem::maxSize;

// The inline storage seen as rows, as the shared LU steps index matrices.
struct Rows
{
    double* data;
    double* operator[](int r) const { return data + r * M; }
};
struct ConstRows
{
    const double* data;
    const double* operator[](int r) const { return data + r * M; }
};

// Calls f with std::integral_constant<int, n> for n = 1 … maxSize.
template <typename F> void withSize(int n, F f)
{
    switch (n) {
    case 1:
        f(std::integral_constant<int, 1>());
        break;
    case 2:
        f(std::integral_constant<int, 2>());
        break;
    case 3:
        f(std::integral_constant<int, 3>());
        break;
    case 4:
        f(std::integral_constant<int, 4>());
        break;
    case 5:
        f(std::integral_constant<int, 5>());
        break;
    case 6:
        f(std::integral_constant<int, 6>());
        break;
    case 7:
        f(std::integral_constant<int, 7>());
        break;
    case 8:
        f(std::integral_constant<int, 8>());
        break;
    default:
        break; // an empty system: nothing to do, as with LinearSolver
    }
}
static_assert(DenseSystem::maxSize == 8, "withSize covers every size");

} // namespace

void DenseSystem::factorise()
{
    withSize(m_n, [this](auto n) {
        Rows l{m_l.data()};
        Rows u{m_u.data()};
        LuCore::decompose(n, ConstRows{m_a.data()}, l, u, m_perm.data());
    });
}

void DenseSystem::substitute()
{
    withSize(m_n, [this](auto n) {
        LuCore::forwardSubstitute(n, ConstRows{m_l.data()}, m_b.data(), m_y.data(), m_perm.data());
        LuCore::backSubstitute(n, ConstRows{m_u.data()}, m_y.data(), m_x.data(), m_perm.data());
    });
}
