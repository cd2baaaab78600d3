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

# wine_tool EXE ARGS...: one of the tests' console tools under Wine, its output without CRs and
# its own exit status. A start that Wine itself fails ("ShellExecuteEx failed", seen on a
# loaded machine) is tried again, twice at most.
wine_tool() {
    local out status
    for _ in 1 2 3; do
        out=$(wine "$@" | tr -d '\r'; exit "${PIPESTATUS[0]}")
        status=$?
        [[ $out == *"ShellExecuteEx failed"* ]] || break
        echo "wine could not start $(basename "$1"), trying again" >&2
        sleep 0.5
    done
    [ -n "$out" ] && printf '%s\n' "$out"
    return "$status"
}
