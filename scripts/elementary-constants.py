#!/usr/bin/env python3
"""Prints the constants of src/raster/ElementaryMath.cpp, from exact integer arithmetic only.

pi comes from Machin's formula, the arctangents and ln 2 from their power series, all in
binary fixed point with far more bits than a double needs; every double printed is the
nearest one to the exact value (Python's int / int division rounds correctly). The tests
check every constant again by other means.
"""
from fractions import Fraction

BITS = 1600  # fixed-point fraction bits, beyond the 1216 bits of 2/pi tabulated


def arctan_inverse(n, bits):
    """atan(1/n) * 2^bits, truncated (error below a few units)."""
    total, term, k, sign = 0, (1 << bits) // n, 0, 1
    n2 = n * n
    while term:
        total += sign * (term // (2 * k + 1))
        term //= n2
        k += 1
        sign = -sign
    return total


def pi_fixed(bits):
    guard = 32
    return (16 * arctan_inverse(5, bits + guard) - 4 * arctan_inverse(239, bits + guard)) >> guard


PI = Fraction(pi_fixed(BITS), 1 << BITS)


def arctan_rational(x, bits):
    """atan(x) for a rational 0 < x <= 1, as a Fraction within 2^-bits."""
    total, power, k = Fraction(0), x, 0
    x2 = x * x
    while True:
        term = power / (2 * k + 1)
        if term < Fraction(1, 1 << (bits + 8)):
            break
        total += term if k % 2 == 0 else -term
        power *= x2
        k += 1
    return total


def hex_double(value):
    return float(value).hex()


def split(value, parts_bits):
    """value as a sum of doubles with the given significant bits each, truncated toward zero
    but the last, which is rounded."""
    parts = []
    rest = value
    for bits in parts_bits[:-1]:
        exponent = 0
        while Fraction(2) ** (exponent + 1) <= abs(rest):
            exponent += 1
        while Fraction(2) ** exponent > abs(rest):
            exponent -= 1
        unit = Fraction(2) ** (exponent - bits + 1)
        part = (rest // unit) * unit
        parts.append(part)
        rest -= part
    parts.append(Fraction(float(rest)))
    return parts, rest - parts[-1]


def double_double(value):
    hi = Fraction(float(value))
    lo = Fraction(float(value - hi))
    return hi, lo


def main():
    half_pi = PI / 2
    parts, left = split(half_pi, [33, 33, 33, 53])
    print("// pi / 2 in four parts")
    for i, part in enumerate(parts):
        print(f"P{i + 1} = {hex_double(part)}")
    print(f"// pi/2 left over: {float(left):.3e}")
    for name, value in [("pi/2", half_pi), ("pi", PI)]:
        hi, lo = double_double(value)
        print(f"{name}: {hex_double(hi)} {hex_double(lo)}")
    print(f"2/pi: {hex_double(2 / PI)}")

    print("// atan(k / 8)")
    for k in range(1, 9):
        value = PI / 4 if k == 8 else arctan_rational(Fraction(k, 8), 200)
        hi, lo = double_double(value)
        print(f"{k}: {hex_double(hi)}, {hex_double(lo)}")

    ln2 = sum(Fraction(1, k * (1 << k)) for k in range(1, 400))  # error below 2^-390
    parts, left = split(ln2, [42, 53])
    print(f"ln2 parts: {hex_double(parts[0])} {hex_double(parts[1])} left {float(left):.3e}")
    print(f"1/ln2: {hex_double(1 / ln2)}")

    # 2/pi in 32-bit words, most significant first: word w holds the bits of weights
    # 2^-(32w + 1) ... 2^-(32w + 32).
    fixed = (2 << BITS) // pi_fixed(BITS) if False else None
    two_over_pi = (Fraction(2) / PI)
    scaled = (two_over_pi.numerator << 1216) // two_over_pi.denominator
    words = [(scaled >> (1216 - 32 * (w + 1))) & 0xFFFFFFFF for w in range(38)]
    print("// 2/pi words")
    for i in range(0, 38, 6):
        print(", ".join(f"0x{word:08X}" for word in words[i:i + 6]) + ",")

    # tan of the double nearest pi / 6 in single precision, by its series.
    x = Fraction(float.fromhex(float(0.5235987901687622).hex()))
    sine, cosine, term, n = Fraction(0), Fraction(0), Fraction(1), 0
    while abs(term) > Fraction(1, 1 << 300):
        if n % 2 == 0:
            cosine += term if n % 4 == 0 else -term
        else:
            sine += term if n % 4 == 1 else -term
        n += 1
        term = term * x / n
    print(f"tan(0.5235987901687622) = {hex_double(sine / cosine)}")


if __name__ == "__main__":
    main()
