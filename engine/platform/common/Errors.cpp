// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Errors.h"

#include <cerrno>

#include "Shared.h"

namespace platform {
namespace {

// The French words for the errors both systems report alike.
const char* CommonReason(int error) {
  // The program's own codes and the errno values share this switch, so a new code must differ from
  // each value listed here, or the duplicate case will not compile.
  switch (error) {
    case kSourceChanged: return "le fichier source a changé pendant la copie";
    case kNotRegularFile: return "pas un fichier ordinaire";
    case kFolderInTheWay: return "un dossier porte déjà ce nom";
    // Folder and copy code turn a file system's "no such file" or "invalid" into this code once
    // they know the parent exists; ENOENT's own words would mislead there.
    case kNameRefused: return "nom que ce support ne peut pas enregistrer";
    case kDestinationGone: return "le dossier destination n'est plus là (support démonté ou remplacé)";
    case kStopped: return "interrompu";
    case kCopyDiffers: return "copie différente de l'original à la relecture";
    case EILSEQ: return "caractères que ce support n'accepte pas dans un nom";
    case EOVERFLOW: return "valeur hors des limites du système (date ou taille)";
    case EFBIG: return "fichier trop gros pour ce support";
    case ENOTCONN:
    case ECONNABORTED: return "support déconnecté";
    case ENOSPC: return "plus de place sur le disque";
#ifdef EDQUOT
    // Not every system defines a quota error, hence the guard around this case.
    case EDQUOT: return "quota dépassé";
#endif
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
    // Null is no failure: it tells ReasonText to ask the system for its own words.
    default: return nullptr;
  }
}

}  // namespace

// ENOSPC, for instance, gets the French text above, while an errno without a case, such as EAGAIN,
// goes on to SystemReason.
std::string ReasonText(int error) {
  const char* words = CommonReason(error);
  return words != nullptr ? words : shared::SystemReason(error);
}

}  // namespace platform
