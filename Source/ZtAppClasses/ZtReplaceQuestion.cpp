#include "ZtAppClasses/ZtReplaceQuestion.h"

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtSystem.h"

bool ZtReplaceQuestion::MayReplace(ZtCommObject& asker, const ZtFileSpec& file) {
  return MayReplace(file, [&asker](const ZtString& question) {
    ZtMessageCollector answers;
    // Overwriting loses what the file holds, whatever the new content is:
    // No is the default answer.
    asker.CallUI(ZtMessage(ZtTranslationString, 0, ZtQuestionDefaultNo, question, answers.GetRefID()));
    // Only a yes overwrites.
    return answers.GetCount() > 0 && answers.GetMessage(answers.GetCount() - 1).GetData() == 1;
  });
}

bool ZtReplaceQuestion::MayReplace(const ZtFileSpec& file,
                                   const std::function<bool(const ZtString& question)>& ask) {
  if (!ZtSystem::FileExists(file)) return true;
  return ask && ask(ZtString(kQuestion));
}
