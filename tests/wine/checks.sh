# Sourced by the Wine test scripts: checks that count their failures and one summary at the end.
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
note() { echo "[$(date +%T)] $*"; }
# finish: the summary line, and exit status 1 if any check failed.
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}
