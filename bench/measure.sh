# Sourced by the comparison scripts: measure NAME COMMAND... runs COMMAND once and appends
# "NAME wall-seconds CPU-seconds peak-kilobytes" (GNU time; CPU is user + system) to
# $work/runs (read back by bench/runs.py); a failing command ends the script with its error
# output.
measure() {
    local name=$1
    shift
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || {
        cat "$work/stderr" >&2
        exit 1
    }
    read -r wall user system peak <"$work/time"
    echo "$name $wall $(echo "$user + $system" | bc) $peak" >>"$work/runs"
}
