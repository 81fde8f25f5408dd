#pragma once
#include "UIKit/UniqueFd.h"

// A network of the browser's own: a network namespace with nothing in it but its loopback and a pair of linked
// interfaces whose both ends stay in it (one with an address in a documentation range, so the engine counts itself
// online; no route leads out), made by the browser's process between fork and exec, so that the browser and every
// process it starts live in it. The one thing there that leads anywhere is the proxy's listening socket: the child
// makes it on 127.0.0.1 at the proxy's port and hands it to the page process over a socket pair; the proxy, in the
// page process, accepts in the private network and connects out from the machine's. As root the namespace is made
// alone; otherwise within a user namespace of its own, whose only user and group are the process's own.
//
//     PrivateNetwork network(proxyPort);                    // before fork
//     if (fork() == 0) {
//         if (network.enter() == PrivateNetwork::Entry::Broken) _exit(124);
//         ... execve(...);
//     }
//     UniqueFd listening = network.listeningSocket();       // in the parent; invalid when the child had none
//
// When the namespace cannot be made, the child stays in the machine's network (the browser's flags then hold it
// alone) and the page process gets no socket.
class PrivateNetwork {
public:
    enum class Entry { Entered, Unavailable, Broken };

    // The socket the child makes listens on 127.0.0.1:`port`.
    explicit PrivateNetwork(int port);

    // In the child, after fork: into a new network namespace with its loopback and linked pair up, the listening socket
    // made there and sent to the parent. Allocates nothing. Unavailable when no namespace could be made (the child is
    // where it was), Broken when one was but something after failed (the child must not go on: nothing leads out).
    Entry enter();
    // In the parent, after fork: waits for the child's listening socket, or for its end of the pair to close (it
    // had no namespace, or ended), which gives an invalid one.
    UniqueFd listeningSocket();

    static constexpr int kBacklog = 64;

private:
    Entry enterNamespace();
    bool sendListeningSocket();

    int port_;
    UniqueFd parentEnd_;
    UniqueFd childEnd_;
};
