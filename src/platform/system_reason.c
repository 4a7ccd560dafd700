/*
 * Maps an errno value to a German phrase for the common file errors, returns the empty string for
 * 0 and falls back to strerror for every other number.
 */
#include "platform/system_reason.h"

#include <errno.h>
#include <string.h>

const char* vlx_system_reason(int error) {
  switch (error) {
    case 0:
      return "";
    case ENOENT:
      return "Datei oder Verzeichnis nicht gefunden";
    case EACCES:
    /* Some numbers share a phrase: EPERM with EACCES, EDQUOT with ENOSPC and ENFILE with EMFILE. */
    case EPERM:
      return "keine Berechtigung";
    case ENOSPC:
    case EDQUOT:
      return "Auf dem Datenträger ist kein Platz mehr";
    case EROFS:
      return "der Datenträger ist schreibgeschützt";
    case EISDIR:
      return "ist ein Verzeichnis";
    case ENOTDIR:
      return "ein Teil des Pfades ist kein Verzeichnis";
    case EEXIST:
      return "ist schon vorhanden";
    case EIO:
      return "Ein-/Ausgabefehler";
    case ENAMETOOLONG:
      return "der Name ist zu lang";
    case ENODEV:
      return "ist keine normale Datei";
    case ELOOP:
      return "zu viele symbolische Verweise";
    case EFBIG:
      return "die Datei wird zu groß";
    case EMFILE:
    case ENFILE:
      return "zu viele offene Dateien";
    case ETXTBSY:
      return "das Programm läuft gerade";
    default:
      /* Any number not listed gets strerror's text, whose language follows the C library's locale
         rather than this table. */
      return strerror(error);
  }
}
