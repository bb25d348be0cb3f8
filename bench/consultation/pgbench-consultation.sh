#!/usr/bin/env bash
# Many operators running the consultation at once on one PostgreSQL server: pgbench runs the
# statements the engine sends for the consultation's rows and for its totals (as
# `bench_consultation --postgres... --write-statements DIR` writes them) from 1, 4, 8 and 16
# clients at once, each client a session of its own running them over and over, and prints
# throughput and latency per statement and number of clients.
#
#   bench/consultation/pgbench-consultation.sh CONNINFO DIR [SECONDS] [CLIENTS...]
#
# CONNINFO names the database as its user (the password, if the server asks for one, in
# PGPASSWORD); DIR holds rows.sql and totals.sql. Prints figures, asserts nothing.
set -euo pipefail

conninfo=${1:?usage: $0 CONNINFO DIR [SECONDS] [CLIENTS...]}
dir=${2:?usage: $0 CONNINFO DIR [SECONDS] [CLIENTS...]}
seconds=${3:-30}
shift $(( $# < 3 ? $# : 3 ))
clients=("$@")
[ ${#clients[@]} -gt 0 ] || clients=(1 4 8 16)

for statement in rows totals; do
    file="$dir/$statement.sql"
    [ -f "$file" ] || { echo "no $file" >&2; exit 1; }
    for n in "${clients[@]}"; do
        # -n: no vacuum of pgbench's own tables (there are none); -j: at most two threads, the
        # machine's cores.
        out=$(pgbench -n -f "$file" -c "$n" -j $(( n < 2 ? n : 2 )) -T "$seconds" "$conninfo" 2>&1) ||
            { echo "$out" >&2; exit 1; }
        tps=$(sed -n 's/^tps = \([0-9.]*\).*/\1/p' <<<"$out")
        latency=$(sed -n 's/^latency average = \([0-9.]*\) ms/\1/p' <<<"$out")
        done_=$(sed -n 's/^number of transactions actually processed: \([0-9]*\).*/\1/p' <<<"$out")
        printf '%-7s clients %2d: %6s statements in %ss, %8s per second, latency average %9s ms\n' \
            "$statement" "$n" "$done_" "$seconds" "$tps" "$latency"
    done
done
