#pragma once

// Abstract image feature of the feature modes (average hash, keypoint histogram).
// Features of different kinds are never compared with each other.
class Feature {
public:
    virtual ~Feature() = default;
    // Similarity to another feature of the same kind, in [0, 1].
    virtual float compare(const Feature &other) const = 0;
    // Memory estimate in bytes.
    virtual int memSize() const = 0;
};
