// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReasonTexts.h"

#include <cerrno>

#include "Platform.h"
#include "Translate.h"

namespace {

// The words for the reasons every system reports alike.
const char* CommonReason(int error) {
  // Errno values and the platform module's own codes share this one switch, so their values must
  // all differ: two equal ones would be a duplicate case and not compile.
  switch (error) {
    case platform::kSourceChanged: return Tr("le fichier source a changé pendant la copie");
    case platform::kNotRegularFile: return Tr("pas un fichier ordinaire");
    case platform::kFolderInTheWay: return Tr("un dossier porte déjà ce nom");
    case platform::kNameRefused: return Tr("nom que ce support ne peut pas enregistrer");
    case platform::kDestinationGone:
      return Tr("le dossier destination n'est plus là (support démonté ou remplacé)");
    case platform::kStopped: return Tr("interrompu");
    case platform::kCopyDiffers: return Tr("copie différente de l'original à la relecture");
    case platform::kFileInUse: return Tr("fichier utilisé par un autre programme");
    case EILSEQ: return Tr("caractères que ce support n'accepte pas dans un nom");
    case EOVERFLOW: return Tr("valeur hors des limites du système (date ou taille)");
    case EFBIG: return Tr("fichier trop gros pour ce support");
    case ENOTCONN:
    case ECONNABORTED: return Tr("support déconnecté");
    case ENOSPC: return Tr("plus de place sur le disque");
#ifdef EDQUOT
    // Not every system defines EDQUOT, hence the guard; where it exists it falls through to the
    // words of kQuotaExceeded.
    case EDQUOT:
#endif
    case platform::kQuotaExceeded: return Tr("quota dépassé");
    case EACCES: return Tr("accès refusé");
    case EPERM: return Tr("opération non permise");
    case ENOENT: return Tr("introuvable");
    case ENOTDIR: return Tr("un fichier porte le nom d'un dossier");
    case EROFS: return Tr("support en lecture seule");
    case EIO: return Tr("erreur d'entrée-sortie");
    case ENAMETOOLONG: return Tr("nom trop long");
    case ELOOP: return Tr("trop de liens symboliques");
    case EMFILE:
    case ENFILE: return Tr("trop de fichiers ouverts");
    case EEXIST: return Tr("le nom est déjà pris");
#ifdef _WIN32
    // Windows's C library would say it in English.
    case EINVAL: return Tr("argument invalide");
#endif
    // Null, rather than an empty text, tells ReasonText that it must ask the system.
    default: return nullptr;
  }
}

}  // namespace

std::string ReasonText(int error) {
  // The program's own words win: EACCES gives "accès refusé" without the system being asked.
  if (const char* words = CommonReason(error)) return words;
  std::string words = platform::SystemReason(error);
  // Codes above kSystemCodeBase carry a Windows error number added to that base, taken off again
  // for display: kSystemCodeBase + 5 reads "erreur Windows 5". This serves only when the system
  // has no words for the code; at or below the base, the empty text is returned as it is.
  if (words.empty() && error > platform::kSystemCodeBase)
    return Trf("erreur Windows %1", error - platform::kSystemCodeBase);
  return words;
}

std::string WriteFailureText(int error) {
  // Caught before ReasonText, whose words for EFBIG blame the medium; here the limit is on reading
  // the file back whole. Other codes keep their usual words.
  if (error == EFBIG) return Tr("fichier trop gros pour être relu en entier");
  return ReasonText(error);
}
