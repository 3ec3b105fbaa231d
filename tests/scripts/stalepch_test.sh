#!/usr/bin/env bash
# scripts/ccache-launch and scripts/remove-stale-pch: a precompiled header is
# removed, so that the build makes it again, once a header it was made from
# has changed since the compiler began, whatever time the header was given;
# one whose headers are unchanged stays. A stand-in compiler "reads" the
# headers it is given after --reads and writes the depfile and the header.
# Argument: the project's scripts folder.
set -euo pipefail
scripts=$1
work=$(mktemp -d "$PWD/stalepch-XXXXXX")
export work
trap 'rm -rf -- "$work"' EXIT
cd "$work"
unset CCACHE_BASEDIR

cat >compiler <<'STANDIN'
#!/usr/bin/env bash
# Writes the depfile (-MF) and the output (-o) from the headers after
# --reads; runs the command after --meanwhile as it "compiles".
[[ $1 == --version ]] && { echo stand-in 1; exit 0; }
reads=() meanwhile=""
while (($#)); do
  case $1 in
    -MF) depfile=$2; shift ;;
    -o) output=$2; shift ;;
    --reads) shift; while (($#)) && [[ $1 != --* ]]; do reads+=("$1"); shift; done; continue ;;
    --meanwhile) meanwhile=$2; shift ;;
  esac
  shift
done
cat "${reads[@]}" >"$output"
[[ -z $meanwhile ]] || (eval "$meanwhile")
echo "$output: ${reads[*]} \\" >"$depfile"
STANDIN
chmod +x compiler

failures=0
# check NAME EXPECTED(kept|removed) CHANGE [MEANWHILE]: makes a precompiled
# header of two headers, runs CHANGE, then remove-stale-pch.
check() {
  local name=$1 expected=$2 change=$3 meanwhile=${4:-}
  rm -rf build && mkdir -p build/lib.dir include
  printf '#define A 1\n' >include/a.h
  printf '#define B 1\n' >include/b.h
  touch -d '2020-01-01 00:00' include/a.h include/b.h
  (cd build/lib.dir && "$scripts/ccache-launch" ../../compiler -Xclang -emit-pch \
    -MF pch.d -o cmake_pch.hxx.pch --reads ../../include/a.h ../../include/b.h \
    ${meanwhile:+--meanwhile "$meanwhile"})
  eval "$change"
  local said
  said=$(bash "$scripts/remove-stale-pch" build)
  local got=kept
  [[ -e build/lib.dir/cmake_pch.hxx.pch ]] || got=removed
  if [[ $got != "$expected" ]]; then
    echo "FAIL: $name: the precompiled header was $got, expected $expected ($said)"
    failures=$((failures + 1))
  elif [[ $got == removed ]] && ls build/lib.dir/cmake_pch.hxx.pch.* >/dev/null 2>&1; then
    echo "FAIL: $name: its checksum or list was left"
    failures=$((failures + 1))
  else
    echo "ok: $name${said:+: $said}"
  fi
}

# A system update: the header's content and size change, its old time is kept.
update='cd "$work" && cp -p include/a.h a.old && printf "#define A 2 /* fixed */\n" >include/a.h &&
  touch -r a.old include/a.h'
check "nothing changed" kept :
check "a header updated with its old time kept" removed "$update"
check "a header replaced by another file with its old time" removed \
  'printf "#define B 1\n" >b.new && touch -r include/b.h b.new && mv b.new include/b.h'
check "a header gone" removed 'rm include/b.h'
check "a header updated while the compiler ran" removed : "$update"
check "made before the launcher listed the headers" removed \
  'rm build/lib.dir/cmake_pch.hxx.pch.headers'
check "made without the launcher" kept \
  'rm build/lib.dir/cmake_pch.hxx.pch.headers build/lib.dir/cmake_pch.hxx.pch.sum'
exit $((failures > 0))
