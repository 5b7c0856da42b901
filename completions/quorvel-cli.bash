# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion of quorvel-cli: commands, their options, the values of --codec and --field,
# and files of the type each command reads.

_quorvel_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local commands="render frame blend info convert sequence"
  COMPREPLY=()
  if [ "$COMP_CWORD" -eq 1 ]; then
    mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
    return
  fi

  local command=${COMP_WORDS[1]} options input
  case $command in
    render) options="-o --codec --quality --quiet" input=qvp ;;
    frame) options="--at -o --field --composed" input=qvp ;;
    blend) options="--at -o" input=qvp ;;
    info) options="--json" input=qvp ;;
    convert) options="-o --codec --quality --quiet" input=avi ;;
    sequence) options="-o --codec --quality --quiet" input=msq ;;
    *) return ;;
  esac

  case $prev in
    --codec) mapfile -t COMPREPLY < <(compgen -W "none mjpeg ffv1 h264 mpeg4" -- "$cur"); return ;;
    --field) mapfile -t COMPREPLY < <(compgen -W "even odd both" -- "$cur"); return ;;
    --quality | --at) return ;;
    -o)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options --help" -- "$cur")
  else
    # *.qvp in either case, without needing extglob: *.[qQ][vV][pP]
    local pattern="*." i c
    for ((i = 0; i < ${#input}; i++)); do
      c=${input:i:1}
      pattern+="[$c${c^^}]"
    done
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X "!$pattern" -- "$cur")
  fi
}

complete -F _quorvel_cli quorvel-cli
