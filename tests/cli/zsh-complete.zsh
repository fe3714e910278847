#!/usr/bin/zsh -f
# zsh-complete.zsh FOLDER WORDS: the candidates zsh offers, one a line, when
# Tab is pressed after WORDS in an interactive zsh whose fpath starts with
# FOLDER (compadd is wrapped to print what the completion adds).
zmodload zsh/zpty
zpty z zsh -f -i
zpty -w z "PS1='' ; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w z 'compadd () { if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return $?; fi; typeset -a __hits; builtin compadd -A __hits "$@"; print -rl -- "BEGIN""HITS" $__hits "END""HITS" > /dev/tty; }'
zpty -w z "bindkey '^I' complete-word"
zpty -w z "print DONE""SETUP"
while zpty -r z line; do [[ $line == DONESETUP* ]] && break; done
zpty -n -w z "$2"$'\t'
integer tog=0 quiet=0
while (( quiet < 20 )); do
  if zpty -rt z line; then
    quiet=0
    line=${line//$'\r'/}
    [[ $line == *BEGINHITS* ]] && { tog=1; continue; }
    [[ $line == *ENDHITS* ]] && { tog=0; continue; }
    (( tog )) && [[ -n $line ]] && print -r -- "$line"
  else
    (( quiet++ )); sleep 0.05
  fi
done
zpty -d z
