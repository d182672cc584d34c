#include "app/ExaminerSettings.h"

void ExaminerSettings::apply(GlutExamine& examiner)
{
    examiner.setDollyActivate(rightButton, 0);
    examiner.setPanActivate(leftButton, ctrlMask);
    examiner.setDollyPosition(0.0f);
    examiner.setDollyScale(0.05f);
    examiner.setPanScale(0.05f);
    examiner.setTrackballScale(1.3f);
    // Together with the half turn of every frame the model shows as in its file.
    examiner.setInitialRotation(Vec4::quaternionFromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), 180.0f));
}
