// The number of a compute invocation as dispatchInvocations lays out the
// work groups: rows of at most 65535 groups of WORK_GROUP_SIZE invocations.
int invocationIndex()
{
    uint groupIndex = gl_WorkGroupID.y * gl_NumWorkGroups.x + gl_WorkGroupID.x;
    return int(groupIndex * uint(WORK_GROUP_SIZE) + gl_LocalInvocationID.x);
}
