#!/usr/bin/env bash
# The distribution folder's guard: assembling succeeds on the nine files alone and fails,
# naming the file, as soon as another file begins like one of the nine names (Setup would
# install it too).
#   dist-check.sh DISTTOOL RULES SCRATCH
set -uo pipefail
disttool=$1
rules=$2
scratch=$3

rm -rf "$scratch"
mkdir -p "$scratch/in"
pairs=()
for name in File_id.diz Readme.txt License.txt Liesmich.txt Lizenz.txt Bestell.txt Order.txt \
            Setup.exe Tavomain.exe; do
  echo "$name" >"$scratch/in/$name"
  pairs+=("$scratch/in/$name=$name")
done

fail() { echo "dist-check: $*" >&2; exit 1; }

python3 "$disttool" assemble "$rules" "$scratch/dist" "${pairs[@]}" ||
  fail "the nine files alone were refused"
for stray in Setup.exe.manifest tavomain.exe.map Readme.txt.bak ORDER.TXT.d; do
  case "$stray" in
  *.d) mkdir "$scratch/dist/$stray" ;;
  *) echo stray >"$scratch/dist/$stray" ;;
  esac
  if python3 "$disttool" assemble "$rules" "$scratch/dist" "${pairs[@]}" 2>"$scratch/err"; then
    fail "$stray was let through"
  fi
  grep -q "$stray" "$scratch/err" || fail "the refusal does not name $stray: $(cat "$scratch/err")"
  rm -rf "${scratch:?}/dist/$stray"
done
# Names that only resemble the nine are no business of the guard.
echo mine >"$scratch/dist/Notes.txt"
python3 "$disttool" assemble "$rules" "$scratch/dist" "${pairs[@]}" || fail "Notes.txt was refused"
rm -rf "$scratch"
echo "dist-check: passed"
