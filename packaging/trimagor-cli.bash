# bash completion for trimagor-cli: its options, the values of --date-source and
# --lang, and folders for SOURCE and DESTINATION.

_trimagor_cli() {
  local cur prev words cword split
  _init_completion -s || return

  # After "--" every word is a folder.
  local i
  for ((i = 1; i < cword; i++)); do
    if [[ ${words[i]} == -- ]]; then
      _filedir -d
      return
    fi
  done

  case $prev in
    --suffix | --filter | -h | --help | -V | --version)
      return
      ;;
    --date-source)
      COMPREPLY=($(compgen -W 'name metadata' -- "$cur"))
      return
      ;;
    --lang)
      COMPREPLY=($(compgen -W 'fr en' -- "$cur"))
      return
      ;;
    --log | --checksums)
      _filedir
      return
      ;;
  esac
  $split && return

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--suffix --filter --date-source --keep-both --skip-sorted
      --verify --checksums --no-space-check --mkdir --dry-run --verbose --progress --quiet
      --log --lang --help --version' -- "$cur"))
    return
  fi
  _filedir -d
} &&
  complete -F _trimagor_cli trimagor-cli
