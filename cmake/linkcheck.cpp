// Linked with the whole services library and nothing above it: the link fails
// when a service calls into a window or the application.
int main()
{
    return 0;
}
