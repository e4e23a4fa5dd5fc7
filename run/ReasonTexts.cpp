// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReasonTexts.h"

#include <cerrno>

#include "Platform.h"

namespace {

// The words for the reasons every system reports alike.
const char* CommonReason(int error) {
  switch (error) {
    case platform::kSourceChanged: return "le fichier source a changé pendant la copie";
    case platform::kNotRegularFile: return "pas un fichier ordinaire";
    case platform::kFolderInTheWay: return "un dossier porte déjà ce nom";
    case platform::kNameRefused: return "nom que ce support ne peut pas enregistrer";
    case platform::kDestinationGone:
      return "le dossier destination n'est plus là (support démonté ou remplacé)";
    case platform::kStopped: return "interrompu";
    case platform::kCopyDiffers: return "copie différente de l'original à la relecture";
    case platform::kFileInUse: return "fichier utilisé par un autre programme";
    case EILSEQ: return "caractères que ce support n'accepte pas dans un nom";
    case EOVERFLOW: return "valeur hors des limites du système (date ou taille)";
    case EFBIG: return "fichier trop gros pour ce support";
    case ENOTCONN:
    case ECONNABORTED: return "support déconnecté";
    case ENOSPC: return "plus de place sur le disque";
#ifdef EDQUOT
    case EDQUOT:
#endif
    case platform::kQuotaExceeded: return "quota dépassé";
    case EACCES: return "accès refusé";
    case EPERM: return "opération non permise";
    case ENOENT: return "introuvable";
    case ENOTDIR: return "un fichier porte le nom d'un dossier";
    case EROFS: return "support en lecture seule";
    case EIO: return "erreur d'entrée-sortie";
    case ENAMETOOLONG: return "nom trop long";
    case ELOOP: return "trop de liens symboliques";
    case EMFILE:
    case ENFILE: return "trop de fichiers ouverts";
    case EEXIST: return "le nom est déjà pris";
#ifdef _WIN32
    // Windows's C library would say it in English.
    case EINVAL: return "argument invalide";
#endif
    default: return nullptr;
  }
}

}  // namespace

std::string ReasonText(int error) {
  if (const char* words = CommonReason(error)) return words;
  std::string words = platform::SystemReason(error);
  if (words.empty() && error > platform::kSystemCodeBase)
    return "erreur Windows " + std::to_string(error - platform::kSystemCodeBase);
  return words;
}

std::string WriteFailureText(int error) {
  if (error == EFBIG) return "fichier trop gros pour être relu en entier";
  return ReasonText(error);
}
