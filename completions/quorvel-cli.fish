# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion of quorvel-cli: commands, their options, the values of --codec and --field,
# and files of the type each command reads.

set -l commands render frame blend info convert sequence
complete -c quorvel-cli -f
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -l help -d Hilfe
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -l version -d Version
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -a render -d 'das ganze Video mit den Einstellungen des Projekts schreiben'
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -a frame -d 'ein Zwischenbild berechnen und speichern'
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -a blend -d 'die beiden Bildausschnitte ohne Netz überblenden und speichern'
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -a info -d 'Größe, Einstellungen, Punkte, Dreiecke und Bilder des Projekts zeigen'
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -a convert -d 'ein AVI-Video Bild für Bild neu schreiben'
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -a sequence -d 'das Video einer Morphingsequenz mit ihren Einstellungen schreiben'

# The input file of each command.
complete -c quorvel-cli -n "__fish_seen_subcommand_from render frame blend info" -k -a "(__fish_complete_suffix .qvp)"
complete -c quorvel-cli -n "__fish_seen_subcommand_from convert" -k -a "(__fish_complete_suffix .avi)"
complete -c quorvel-cli -n "__fish_seen_subcommand_from sequence" -k -a "(__fish_complete_suffix .msq)"

complete -c quorvel-cli -n "__fish_seen_subcommand_from $commands" -l help -d 'Aufruf des Befehls'
complete -c quorvel-cli -n "__fish_seen_subcommand_from render frame blend convert sequence" -s o -r -F -d Ausgabedatei
complete -c quorvel-cli -n "__fish_seen_subcommand_from render convert sequence" -l codec -x -a 'none mjpeg ffv1 h264 mpeg4' -d Codec
complete -c quorvel-cli -n "__fish_seen_subcommand_from render convert sequence" -l quality -x -d 'Qualität 1..100'
complete -c quorvel-cli -n "__fish_seen_subcommand_from render convert sequence" -l quiet -d 'ohne Fortschrittsanzeige'
complete -c quorvel-cli -n "__fish_seen_subcommand_from frame blend" -l at -x -d 'Stelle ZÄHLER/NENNER'
complete -c quorvel-cli -n "__fish_seen_subcommand_from frame" -l field -x -a 'even odd both' -d Halbbild
complete -c quorvel-cli -n "__fish_seen_subcommand_from frame" -l composed -d 'mit Hintergrund'
complete -c quorvel-cli -n "__fish_seen_subcommand_from info" -l json -d 'als JSON'
