#!/usr/bin/env bash
# Refuses a GoogleTest source that uses a QtTest assertion macro: such a macro returns from the
# test body on failure without telling GoogleTest, so the test is reported as passed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
qt_macros='\b(QVERIFY|QVERIFY2|QCOMPARE|QTRY_[A-Z_]+|QFAIL|QSKIP|QEXPECT_FAIL|QVERIFY_EXCEPTION_THROWN|QVERIFY_THROWS_EXCEPTION|QFETCH)[[:space:]]*\('
gtest_file='#[[:space:]]*include[[:space:]]*<(gtest|gmock)/|^[[:space:]]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[[:space:]]*\('
bad=0
while IFS= read -r -d '' file; do
    if grep -Eq "$gtest_file" "$file"; then
        grep -EnH "$qt_macros" "$file" >&2
        echo "error: ${file#"$root"/} is a GoogleTest source using a QtTest assertion macro (use waitFor and EXPECT_/ASSERT_ from tests/support/WaitFor.h)" >&2
        bad=1
    fi
done < <(grep -rlZE --include='*.cpp' --include='*.h' "$qt_macros" "$root/tests" || true)
exit "$bad"
