#!/usr/bin/env bash
# scripts/setup with stand-ins for dpkg-query, id, sudo and apt-get on PATH: what it says and runs
# as root, through sudo, and as a user without sudo rights.
set -uo pipefail
setup="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# make_stubs UID SUDO(yes|no|absent) PRESENT(yes|no) UPDATE(ok|fail)
make_stubs() {
  rm -rf "$work/bin" "$work/apt.log"
  mkdir -p "$work/bin"
  cat > "$work/bin/dpkg-query" <<STUB
#!/bin/sh
[ "$3" = yes ] && printf 'install ok installed'
exit 0
STUB
  cat > "$work/bin/id" <<STUB
#!/bin/sh
case "\$1" in -u) echo $1 ;; -nG) echo users ;; *) echo "uid=$1" ;; esac
STUB
  if [ "$2" != absent ]; then
    cat > "$work/bin/sudo" <<STUB
#!/bin/sh
[ "$2" = yes ] || { echo "sudo: a password is required" >&2; exit 1; }
[ "\$1" = -n ] && shift
# sudo resets the environment.
exec /usr/bin/env -i PATH="\$PATH" "\$@"
STUB
  fi
  cat > "$work/bin/apt-get" <<STUB
#!/bin/sh
echo "apt-get \$* frontend=\${DEBIAN_FRONTEND:-unset}" >> "$work/apt.log"
[ "\$1" = update ] && [ "$4" = fail ] && exit 100
exit 0
STUB
  chmod +x "$work/bin/"*
}

run() {
  PATH="$work/bin:/usr/bin:/bin" bash "$setup" > "$work/out" 2> "$work/err" < /dev/null
  echo $?
}

# A user without sudo rights: one line naming the packages, nothing run.
for sudo in no absent; do
  make_stubs 1000 "$sudo" no ok
  code=$(run)
  [ "$code" = 1 ] || fail "no rights ($sudo sudo): exit code $code"
  [ "$(wc -l < "$work/err")" = 1 ] || fail "no rights ($sudo sudo): stderr is not one line: $(cat "$work/err")"
  grep -q "ask an administrator" "$work/err" || fail "no rights ($sudo sudo): no administrator hint: $(cat "$work/err")"
  grep -q "libsqlite3-dev" "$work/err" || fail "no rights ($sudo sudo): packages not named"
  [ ! -e "$work/apt.log" ] || fail "no rights ($sudo sudo): apt-get ran"
done

# Through sudo: apt-get runs non-interactive although sudo dropped the environment.
make_stubs 1000 yes no ok
code=$(run)
[ "$code" = 0 ] || fail "sudo: exit code $code: $(cat "$work/err")"
grep -q "^apt-get install .* frontend=noninteractive" "$work/apt.log" || fail "sudo: install not non-interactive: $(cat "$work/apt.log")"
grep -q "^apt-get update .* frontend=noninteractive" "$work/apt.log" || fail "sudo: no update"

# As root, a failed update is said, and the install is still tried.
make_stubs 0 absent no fail
code=$(run)
[ "$code" = 0 ] || fail "root: exit code $code"
grep -q "apt-get update failed" "$work/err" || fail "root: failed update not reported: $(cat "$work/err")"
grep -q "^apt-get install" "$work/apt.log" || fail "root: install not tried"

# Nothing missing: nothing run.
make_stubs 1000 no yes ok
code=$(run)
[ "$code" = 0 ] || fail "present: exit code $code"
grep -q "all packages present" "$work/out" || fail "present: $(cat "$work/out")"
[ ! -e "$work/apt.log" ] || fail "present: apt-get ran"

if [ "$failures" -eq 0 ]; then echo "setup: 5 cases passed"; exit 0; fi
exit 1
