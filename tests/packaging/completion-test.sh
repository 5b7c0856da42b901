#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed shell completions of quorvel-cli: bash completes commands, options, option
# values and the input files of a command, and offers every option the program's own help
# names; the zsh and fish files are where those shells look and parse (when the shells exist).
. "$(dirname "$0")/lib.sh"
need_installed
if [ "$QUORVEL_HAS_CLI" != 1 ]; then
  echo "quorvel-cli is not built: skipped"
  exit 77
fi

bash_file=$PREFIX/share/bash-completion/completions/quorvel-cli
zsh_file=$PREFIX/share/zsh/site-functions/_quorvel-cli
fish_file=$PREFIX/share/fish/vendor_completions.d/quorvel-cli.fish
for f in "$bash_file" "$zsh_file" "$fish_file"; do
  [ -f "$f" ] || fail "missing ${f#"$PREFIX"/}"
done

dir=$QUORVEL_WORK/completion
rm -rf "$dir"
mkdir -p "$dir/Ordner"
touch "$dir/a.qvp" "$dir/B.QVP" "$dir/c.avi" "$dir/d.msq"

# complete WORD...: what bash offers for the last word, sorted, one line.
complete_words() {
  (cd "$dir" && bash -c '
    . "$0"
    COMP_WORDS=(quorvel-cli "$@")
    COMP_CWORD=$#
    _quorvel_cli
    [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' \
    "$bash_file" "$@")
}
expect() {
  local want=$1 got
  shift
  got=$(complete_words "$@")
  [ "$got" = "$want" ] || fail "quorvel-cli $*<TAB>: '$got', expected '$want'"
}
expect "render " re
expect "--help --version " --
expect "--codec " render PROJEKT.qvp --c
expect "--composed " frame --co
expect "h264 " convert c.avi --codec h2
expect "both even odd " frame --field ""
expect "" frame --at ""
expect "B.QVP Ordner a.qvp " info ""
expect "Ordner c.avi " convert ""
expect "Ordner d.msq " sequence ""
expect "a.qvp " render a

# Every command of the help and every option of its synopsis is offered.
help=$("$PREFIX/bin/quorvel-cli" --help)
commands=$(sed -n 's/^  quorvel-cli \([a-z]\+\) .*/\1/p' <<<"$help")
[ -n "$commands" ] || fail "no commands in the help"
offered=$(complete_words "")
for c in $commands; do
  case " $offered" in *" $c "*) ;; *) fail "command $c not offered" ;; esac
  options=$(sed -n "s/^  quorvel-cli $c //p" <<<"$help" | grep -o -- '\(^\|[[ ]\)-[-a-z]\+' | tr -d '[ ')
  offered_options=$(complete_words "$c" -)
  for o in $options; do
    case " $offered_options" in *" $o "*) ;; *) fail "option $o of $c not offered" ;; esac
  done
done

if command -v zsh >/dev/null; then
  zsh -n "$zsh_file" || fail "zsh cannot parse ${zsh_file#"$PREFIX"/}"
  head -1 "$zsh_file" | grep -q '^#compdef quorvel-cli$' || fail "zsh file lacks #compdef"
fi
if command -v fish >/dev/null; then
  got=$(cd "$dir" && HOME=$dir fish --no-config -c "source '$fish_file'; complete -C 'quorvel-cli render --co'" 2>&1)
  [ "$got" = "$(printf -- '--codec\tCodec')" ] || fail "fish completes render --co as '$got'"
fi
rm -rf "$dir"
finish
